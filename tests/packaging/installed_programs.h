#pragma once
// Runs programs as a sysop would once they are installed: shell commands with their output
// caught, and one run of each installed program on a tiny board of its own.

#include <filesystem>
#include <string>

namespace packaging::testing {

struct CommandRun {
    int exit_code = -1;
    std::string output;  // standard output and standard error together
};

// Runs the command with /bin/sh.
CommandRun run_command(const std::string& command);

// What one run of each installed program in bin_dir left behind, in a fresh directory under dir:
// zemfeed reports a caller into the mailer's log, zembran writes the bulletin with that caller,
// and advert runs to its end on the headless display. Each check gives an empty string when the
// program did its job, or what went wrong.
std::string check_zemfeed_and_zembran(const std::filesystem::path& bin_dir,
                                      const std::filesystem::path& dir);
std::string check_advert(const std::filesystem::path& bin_dir, const std::filesystem::path& dir);

}  // namespace packaging::testing
