#pragma once
// The desktop window as the window display uses it: it shows a picture scaled by whole numbers and
// centred, reads back what it drew, and turns the desktop's events into keys and a close. The
// window module (SDL2) implements it; the display sees nothing of SDL.

#include <cstdint>
#include <string>

#include "common/result.h"
#include "display/pictures/rgb_image.h"
#include "display/window/window_geometry.h"

namespace display::window {

// What the window tells its user while events are polled.
class ScreenEvents {
  public:
    virtual ~ScreenEvents() = default;
    virtual void key(std::uint16_t bios_word) = 0;
    virtual void close() = 0;
};

struct WindowOptions {
    std::string title;
    pictures::RgbImage icon;
    PictureShape shape;  // the window is made for this picture at the largest scale that fits
};

class WindowScreen {
  public:
    virtual ~WindowScreen() = default;

    // Draws `picture` (rendered columns, rows already repeated to the shape's height) as the
    // shape's picture, into the back buffer; nothing is on the screen before present().
    virtual bbs::MessageResult<> draw(const pictures::RgbImage& picture,
                                      const PictureShape& shape) = 0;
    // What draw() drew, the whole window at its size in pixels; call before present().
    virtual bbs::MessageResult<> read_back(pictures::RgbImage& out) = 0;
    // Shows what was drawn; with vsync it waits for the monitor's next frame.
    virtual void present() = 0;

    // Hands keys and a close to `events`; gives true when the window must be drawn again (it was
    // resized, exposed or switched to or from full screen).
    virtual bool poll_events(ScreenEvents& events) = 0;

    virtual bool has_vsync() const = 0;
    virtual std::string renderer_name() const = 0;
};

}  // namespace display::window
