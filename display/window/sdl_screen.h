#pragma once
// The desktop window, through SDL2: it opens the window with its title and icon, shows a picture
// scaled by whole numbers and centred, reads back what it drew, and turns SDL's events into keys
// and a close. Alt+Enter switches full screen here; the caller never sees it. The SDL types stay in
// the source file.

#include <memory>
#include <string>

#include "common/result.h"
#include "display/window/window_screen.h"

namespace display::window {

class SdlScreen final : public WindowScreen {
  public:
    // Fails with SDL's reason when there is no display or the window cannot be made.
    static bbs::MessageResult<std::unique_ptr<SdlScreen>> open(const WindowOptions& options);
    ~SdlScreen() override;
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    bbs::MessageResult<> draw(const pictures::RgbImage& picture,
                              const PictureShape& shape) override;
    bbs::MessageResult<> read_back(pictures::RgbImage& out) override;
    void present() override;

    bool poll_events(ScreenEvents& events) override;

    bool has_vsync() const override;
    std::string renderer_name() const override;

  private:
    struct Parts;
    void toggle_full_screen();
    // A streaming texture of this size, kept while the size stays (a new mode or window size).
    bbs::MessageResult<> make_texture(int width, int height);
    explicit SdlScreen(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace display::window
