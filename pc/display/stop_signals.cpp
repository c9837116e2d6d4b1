/*
 * Signal delivery becomes a polled flag: construction installs the handler for both signals and
 * keeps the old actions for the destructor.
 */
#include "pc/display/stop_signals.h"

namespace pc::display {
namespace {

volatile std::sig_atomic_t stop_requested = 0;

extern "C" void note_stop(int) {
    stop_requested = 1;
}

}  // namespace

StopSignals::StopSignals() {
    // Cleared before the handlers go in, so a signal arriving during setup still counts.
    stop_requested = 0;
    struct sigaction action {};
    action.sa_handler = note_stop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_interrupt_);
    sigaction(SIGTERM, &action, &previous_terminate_);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &previous_interrupt_, nullptr);
    sigaction(SIGTERM, &previous_terminate_, nullptr);
}

bool StopSignals::requested() const {
    return stop_requested != 0;
}

}  // namespace pc::display
