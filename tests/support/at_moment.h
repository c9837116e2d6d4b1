#pragma once
// Programs run with their clock set to a fixed moment at their start (libfaketime preloaded by the
// faked_clock tool), for the tests that check what a program writes on a given day.

#include <string>

namespace test_support {

// The path of the tool to exec: faked_clock MOMENT PROGRAM [ARGUMENT...], also runnable by an
// ordinary user.
std::string faked_clock_tool();

// The shell words to put right in front of a program so that it starts at `moment`
// ("YYYY-MM-DD hh:mm:ss"); they keep the libraries and variables put before them.
std::string at_moment(const std::string& moment);

}  // namespace test_support
