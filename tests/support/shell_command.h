#pragma once
// A shell command run to its end, its standard output and standard error caught together, for the
// tests that run built or installed programs as a sysop would from a shell.

#include <string>

namespace test_support {

struct ShellRun {
    int exit_code = -1;  // -1 when the command was killed or could not be run
    std::string output;  // standard output and standard error together
};

// Runs the command with /bin/sh.
ShellRun run_shell(const std::string& command);

}  // namespace test_support
