#pragma once
// What the feeder's tests build on: a temporary directory to run in, last-caller records built byte
// by byte, and runs of the built programs with the date fixed.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace bbs::feeder::testing {

// The feeder's runs as an unprivileged user need to enter the directory, and must not write in it.
class TempDir : public test_support::TempDir {
  public:
    TempDir() : test_support::TempDir(test_support::OthersMay::Enter) {}
};

// The fields of one LASTCALL record, in the form a test states them.
struct Call {
    std::string name = "Jane Doe";
    std::string city = "Bristol";
    std::uint16_t baud = 28800;
    std::string logon = "18:46";
    std::string handle = "jd";
    std::string logoff = "19:02";
    std::uint8_t line = 1;
    std::int32_t times = 42;
    std::uint8_t attribute = 0;
};

// The 118 bytes of the record as the BBS package stores it: a value longer than its field is
// stored with its true length byte and as many characters as fit (a record outside the format).
std::string record_bytes(const Call& call);

struct RunOptions {
    std::string date = "1997-06-23 12:00:00";
    std::string standard_input = {};  // a file to read as standard input, or nothing
    bool input_through_pipe = false;
    bool unprivileged = false;         // run as an ordinary user, so that file permissions hold
    std::string standard_output = {};  // where the console goes; a captured file when empty
    std::string wrapper = {};  // shell words in front of the program: a fault to run it under
};

struct RunOutcome {
    int exit_code = -1;
    std::string console;
};

// Runs the program in the directory with its clock at the date; the console output is kept apart
// from the directory, so that the directory holds only what the program wrote. ASAN_OPTIONS for a
// run of a program: libfaketime is preloaded ahead of a sanitizer runtime, and a sanitized program
// must allow that.
std::string sanitizer_options();

RunOutcome run_program(const std::string& program, const TempDir& dir,
                       const RunOptions& options = {});

// The pieces one after the other. (Joining with + trips a false -Wrestrict of g++ 12 when a literal
// comes first.)
std::string joined(std::initializer_list<std::string_view> pieces);

// The CR LF line ends of DOS text files.
std::string dos_lines(std::initializer_list<std::string_view> lines);

}  // namespace bbs::feeder::testing
