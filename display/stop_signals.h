#pragma once
// Signals from outside as a request to end the run: while a StopSignals lives, each of the signals
// it was given only notes that it came, and the display looks at that every frame; the handlers
// that were there before come back when it goes.

#include <array>
#include <csignal>
#include <cstddef>
#include <initializer_list>

namespace display {

class StopSignals {
  public:
    // At most three signals: SIGTERM, SIGINT and, for a display on a terminal, SIGHUP.
    explicit StopSignals(std::initializer_list<int> signals);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked the run to end, if one has; 0 otherwise.
    static int requested();

  private:
    std::array<int, 3> signals_{};
    std::array<struct sigaction, 3> previous_{};
    std::size_t count_ = 0;
};

}  // namespace display
