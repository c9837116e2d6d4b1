#pragma once
// SIGINT and SIGTERM as a request to end the run: while a StopSignals lives, either signal only
// sets a flag that the display looks at every frame; the handlers that were there before come
// back when it goes.

#include <csignal>

namespace pc::display {

class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool requested() const;

  private:
    struct sigaction previous_interrupt_ {};
    struct sigaction previous_terminate_ {};
};

}  // namespace pc::display
