#pragma once
// The signals that end a run, in one place, and signals from outside as a request to end the run:
// while a StopSignals lives, each of the signals it was given only notes that it came, and the
// display looks at that every frame; the handlers that were there before come back when it goes.

#include <array>
#include <csignal>
#include <span>
#include <utility>
#include <vector>

namespace display {

// A window has nothing to give back: these end its run, and any other signal ends the process as
// it would.
inline constexpr std::array kWindowStopSignals = {SIGINT, SIGTERM};

// A display on a terminal must give the terminal back before the process ends, whatever signal
// ends it, so every signal whose default action ends the process is in one of these two lists
// (SIGPIPE aside: it is ignored, and a link that goes away shows as a failed write).
//
// Those whose default action ends the process without a core dump: SIGTERM, SIGHUP, SIGINT,
// SIGUSR1, SIGUSR2, the timer signals, SIGPOLL, SIGSTKFLT, SIGPWR and the real-time signals, whose
// range is known only at run time. They ask the run to end; the process ends by the signal once
// the terminal is given back.
std::vector<int> terminal_stop_signals();
// Those whose default action dumps core: the program's own faults, and SIGQUIT, SIGXCPU, SIGXFSZ,
// SIGTRAP and SIGSYS. The terminal is put back from the handler and the signal raised again at
// once, so the core shows the process as the signal found it.
inline constexpr std::array kCoreDumpSignals = {SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                                SIGFPE,  SIGSEGV, SIGXCPU, SIGXFSZ, SIGSYS};

class StopSignals {
  public:
    explicit StopSignals(std::span<const int> signals);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked the run to end, if one has; 0 otherwise.
    static int requested();

  private:
    std::vector<std::pair<int, struct sigaction>> previous_;
};

}  // namespace display
