#pragma once
// Ways to make a program's file operations fail as real faults make them fail, as shell words to
// put in front of the program in a command (before faketime, which keeps them).

#include <cstddef>
#include <string>

namespace test_support {

// The read of number `read_number` (from 1) of the file at `path` fails with EIO.
std::string failing_read(const std::string& path, int read_number);

// A sanitized program's leak check cannot run under a tracer (strace): the words that turn it off,
// to put in front of everything else.
std::string without_leak_checks();

// No file that the program writes may grow past `bytes`, as on a disk with that much room left.
std::string file_size_limit(std::size_t bytes);

// What the program writes to its standard output is also appended to `tap_file`, also when the
// standard output cannot take it.
std::string console_tap(const std::string& tap_file);

// Every file lock that the program asks for is refused, as on a file system without locks.
std::string no_file_locks();

// The program's first read of the file at `path` creates `mark_file`, then waits `milliseconds`:
// the run is held up right there, and a test that sees the mark knows how far it came.
std::string slow_first_read(const std::string& path, int milliseconds,
                            const std::string& mark_file);

}  // namespace test_support
