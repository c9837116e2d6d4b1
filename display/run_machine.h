#pragma once
// The run that every display shares: start the machine on a clock with a display, run the program
// to its end or to a stop, then let the display show the screen left behind.

#include <ostream>
#include <string>

#include "pc/clock.h"
#include "pc/display.h"
#include "pc/display/launch.h"
#include "pc/vga_rom.h"

namespace pc::display {

// Writes a message of one line, with its line break; nothing for an empty one.
void report(std::ostream& errors, const std::string& message);

// A stop decides the exit code; a display that fails only at the end turns success into failure.
int run_machine(Clock& clock, Display& display, VgaRom rom, const Program& program,
                std::ostream& errors);

}  // namespace pc::display
