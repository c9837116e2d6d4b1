#pragma once
// Runs a program in a desktop window on the real clock, with the window module that draws it
// (window_module.h); without the module, asking for the window is a bad setting.

#include <filesystem>
#include <ostream>

#include "display/display_settings.h"
#include "display/program.h"
#include "display/window/window_settings.h"
#include "pc/vga_rom.h"

namespace display::window {

inline constexpr char kWindowTitle[] = "Quillmoor BBS advert";

// The exit code of the run; kExitBadSettings with one line on `errors` when the module is missing
// or the window cannot open.
int run_window(const DisplaySettings& settings, const WindowSettings& window_settings,
               const std::filesystem::path& module, pc::VgaRom rom, const Program& program,
               std::ostream& errors);

}  // namespace display::window
