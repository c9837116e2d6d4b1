#pragma once
// Runs of the built zembran in a temporary directory, with its date fixed by faketime, and the
// logs and control files they read.

#include <string>
#include <string_view>

#include "temp_dir.h"

namespace bbs::zembran::testing {

std::string dated(std::string_view day_month, std::string_view time, std::string_view text);

// A line of the day, then the call of the worked example.
std::string example_log(std::string_view day_month = "23/06");

std::string start_lines(std::string_view date);

std::string control(std::string_view log, std::string_view bulletin);

struct RunOutcome {
    int exit_code = -1;
    std::string console;
};

struct RunOptions {
    std::string date = "1997-06-23";
    bool unprivileged = false;    // as nobody, for access checks that root would pass
    std::string standard_input;   // a file to read the standard input from
    std::string standard_output;  // where the console goes; a captured file when empty
    std::string wrapper;          // shell words in front of the program: a fault to run it under
};

RunOptions on_date(std::string date);
RunOptions as_nobody(bool unprivileged);
RunOptions reading_from(std::string file);
RunOptions writing_to(std::string file);

RunOutcome run_zembran(const TempDir& dir, const RunOptions& options = {});

}  // namespace bbs::zembran::testing
