#pragma once
// The desktop window, through SDL2: it opens the window with its title and icon, shows a picture
// scaled by whole numbers and centred, reads back what it drew, and turns SDL's events into keys
// and a close. Alt+Enter switches full screen here; the caller never sees it. The SDL types stay in
// the source file.

#include <cstdint>
#include <memory>
#include <string>

#include "display/pictures/rgb_image.h"
#include "display/status.h"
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

class SdlScreen {
  public:
    // Fails with SDL's reason when there is no display or the window cannot be made.
    static Result<std::unique_ptr<SdlScreen>> open(const WindowOptions& options);
    ~SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    // Draws `picture` (rendered columns, rows already repeated to the shape's height) as the
    // shape's picture, into the back buffer; nothing is on the screen before present().
    Status draw(const pictures::RgbImage& picture, const PictureShape& shape);
    // What draw() drew, the whole window at its size in pixels; call before present().
    Status read_back(pictures::RgbImage& out);
    // Shows what was drawn; with vsync it waits for the monitor's next frame.
    void present();

    // Hands keys and a close to `events`; gives true when the window must be drawn again (it was
    // resized, exposed or switched to or from full screen).
    bool poll_events(ScreenEvents& events);

    bool has_vsync() const;
    std::string renderer_name() const;

  private:
    struct Parts;
    void toggle_full_screen();
    // A streaming texture of this size, kept while the size stays (a new mode or window size).
    Status make_texture(int width, int height);
    explicit SdlScreen(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace display::window
