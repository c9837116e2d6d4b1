#include "display/stop_signals.h"

namespace display {
namespace {

volatile std::sig_atomic_t stop_signal = 0;

extern "C" void note_stop(int signal_number) {
    stop_signal = signal_number;
}

}  // namespace

StopSignals::StopSignals(std::initializer_list<int> signals) {
    stop_signal = 0;
    struct sigaction action {};
    action.sa_handler = note_stop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal_number : signals) {
        if (count_ == signals_.size()) break;
        signals_[count_] = signal_number;
        sigaction(signal_number, &action, &previous_[count_]);
        ++count_;
    }
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < count_; ++i)
        sigaction(signals_[i], &previous_[i], nullptr);
}

int StopSignals::requested() {
    return stop_signal;
}

}  // namespace display
