// The window module's two entry points (window_module.h): its version, and a window opened with
// SDL2.

#include "display/window/window_module.h"

#include <utility>

#include "display/window/sdl_screen.h"

namespace display::window {
namespace {

bbs::MessageResult<std::unique_ptr<WindowScreen>> open_sdl_screen(const WindowOptions& options) {
    auto opened = SdlScreen::open(options);
    if (!opened.ok())
        return bbs::error_message("the window cannot open (" + opened.error().text + ")");
    return std::unique_ptr<WindowScreen>(std::move(opened.value()));
}

}  // namespace
}  // namespace display::window

[[gnu::section(".note.quillmoor.version"), gnu::used,
  gnu::aligned(4)]] constexpr auto kModuleVersionNote = display::window::version_note(BBS_VERSION);

extern "C" {

[[gnu::visibility("default")]] void quillmoor_open_window_screen(
    const display::window::WindowOptions& options,
    bbs::MessageResult<std::unique_ptr<display::window::WindowScreen>>* screen) {
    *screen = display::window::open_sdl_screen(options);
}
}
