#pragma once
// Ends a program's run from deep inside the machine, for example from a display that sees the
// program wait for a key that will never come, or from Ctrl-C while break checking is on. Only the
// launcher that started the run catches it; it prints the message (when there is one) and exits
// with the code.

#include <string>

namespace pc {

struct StopRun {
    int exit_code = 0;
    std::string message;  // one line without its line break, or empty
};

}  // namespace pc
