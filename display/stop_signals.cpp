#include "display/stop_signals.h"

namespace display {
namespace {

volatile std::sig_atomic_t stop_signal = 0;

extern "C" void note_stop(int signal_number) {
    stop_signal = signal_number;
}

}  // namespace

std::vector<int> terminal_stop_signals() {
    std::vector<int> signals = {SIGTERM,   SIGHUP,  SIGINT,  SIGUSR1,   SIGUSR2, SIGALRM,
                                SIGVTALRM, SIGPROF, SIGPOLL, SIGSTKFLT, SIGPWR};
    for (int real_time = SIGRTMIN; real_time <= SIGRTMAX; ++real_time)
        signals.push_back(real_time);
    return signals;
}

StopSignals::StopSignals(std::span<const int> signals) {
    stop_signal = 0;
    struct sigaction action {};
    action.sa_handler = note_stop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    previous_.reserve(signals.size());
    for (const int signal_number : signals) {
        struct sigaction previous {};
        if (sigaction(signal_number, &action, &previous) == 0)
            previous_.emplace_back(signal_number, previous);
    }
}

StopSignals::~StopSignals() {
    for (const auto& [signal_number, previous] : previous_)
        sigaction(signal_number, &previous, nullptr);
}

int StopSignals::requested() {
    return stop_signal;
}

}  // namespace display
