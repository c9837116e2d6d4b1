#pragma once
// The run of a program on the machine with a display, common to every display.

#include <ostream>

#include "pc/clock.h"
#include "pc/display.h"
#include "pc/display/launch.h"
#include "pc/vga_rom.h"

namespace pc::display {

// Runs the program to its end or to a stop, then lets the display show the screen left behind.
// A stop decides the exit code; a display that fails only at the end turns success into failure.
// Messages go to `errors`, one line each.
int run_machine(Clock& clock, Display& display, VgaRom rom, const Program& program,
                std::ostream& errors);

}  // namespace pc::display
