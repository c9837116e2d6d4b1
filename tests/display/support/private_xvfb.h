#pragma once
// An X server of the test's own: Xvfb on a free display number (it picks one and says which through
// -displayfd), with DISPLAY pointing at it while the object lives.

#include <sys/types.h>

#include <optional>
#include <string>

namespace display::testing {

class PrivateXvfb {
  public:
    // Nothing when Xvfb is not installed or does not start.
    static std::optional<std::string> start(PrivateXvfb& server, const std::string& screen);
    PrivateXvfb() = default;
    ~PrivateXvfb();
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;

    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
    std::optional<std::string> previous_display_;
};

}  // namespace display::testing
