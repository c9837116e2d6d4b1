#pragma once
// Runs a program in a desktop window on the real clock. Built with SDL2 when the build found it;
// without it, asking for the window is a bad setting.

#include <ostream>

#include "display/display_settings.h"
#include "display/program.h"
#include "pc/vga_rom.h"

namespace display::window {

inline constexpr char kWindowTitle[] = "Quillmoor BBS advert";

// The exit code of the run; kExitBadSettings with one line on `errors` when the window cannot open.
int run_window(const DisplaySettings& settings, pc::VgaRom rom, const Program& program,
               std::ostream& errors);

}  // namespace display::window
