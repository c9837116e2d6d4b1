#pragma once
// The window module: the SDL2 half of the window display, a shared object of its own that the
// advert loads only when the window is asked for, so that the programs never need SDL2 or a
// desktop's libraries. It is installed beside the programs, in lib/quillmoor-bbs-tools/displays/
// of their prefix (a folder that is none of the linker's), by a package of its own.
//
// A module serves only the advert of its own version, as the screen's interface crosses between
// them: the loader compares the module's version with its own before it opens a screen.

#include <memory>

#include "display/status.h"
#include "display/window/window_screen.h"

namespace display::window {

// The module's place, from the directory that holds the advert.
inline constexpr char kWindowModuleFromBinDir[] =
    "../lib/quillmoor-bbs-tools/displays/advert-window.so";

// What the module exports, unmangled, so that the loader finds it by name.
inline constexpr char kModuleVersionSymbol[] = "quillmoor_window_module_version";
inline constexpr char kOpenScreenSymbol[] = "quillmoor_open_window_screen";

using ModuleVersionFunction = const char* (*)();
// Opens the window into `screen`: its screen, or SDL's reason when it cannot open.
using OpenedScreen = Result<std::unique_ptr<WindowScreen>>;
using OpenScreenFunction = void (*)(const WindowOptions& options, OpenedScreen* screen);

}  // namespace display::window
