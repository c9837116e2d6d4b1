#pragma once
// A terminal emulator on an X server of the test's own, running one command: its window found,
// keys typed into it and screenshots of the screen taken through the X tools (xdotool, xwininfo,
// ImageMagick's import), each call bounded in time.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "display/pictures/rgb_image.h"

namespace advert::testing {

class XTerminal {
  public:
    // Starts `argv` (the terminal and its arguments) on the X server that DISPLAY names, in a
    // process group of its own, with `environment` ("NAME=value") added.
    XTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
    ~XTerminal();
    XTerminal(const XTerminal&) = delete;
    XTerminal& operator=(const XTerminal&) = delete;

    // Waits up to `wait` for a visible window of the X class `window_class`, and gives it the
    // keyboard; false if none appears.
    bool find_window(const std::string& window_class, std::chrono::seconds wait);
    // Types a key by its X name ("Return", "space", "x") into the window.
    void key(const std::string& name) const;
    // The window's part of the whole screen, as import -window root takes it; nothing if that
    // fails.
    std::optional<display::pictures::RgbImage> screenshot(const std::string& png_path) const;

  private:
    pid_t group_ = -1;
    std::string window_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

// Runs a shell command, up to `seconds` long; what it wrote to standard output.
std::string command_output(const std::string& command, int seconds = 10);

}  // namespace advert::testing
