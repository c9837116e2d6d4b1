#pragma once
// The run that every display shares: start the machine on a clock with a display, run the program
// to its end or to a stop, then let the display show the screen left behind.

#include <ostream>
#include <string>

#include "display/program.h"
#include "pc/clock.h"
#include "pc/display.h"
#include "pc/vga_rom.h"

namespace display {

// Writes a message of one line, with its line break; nothing for an empty one.
void report(std::ostream& errors, const std::string& message);

// A stop decides the exit code; a display that fails only at the end turns success into failure.
int run_machine(pc::Clock& clock, pc::Display& display, pc::VgaRom rom, const Program& program,
                std::ostream& errors);

}  // namespace display
