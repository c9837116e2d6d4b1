#pragma once
// The launcher's steps without the process around it: given the environment's values, it checks
// the settings, starts the machine with the chosen display and runs the program. Messages go to
// the stream given, one line each.

#include <ostream>

#include "pc/display/display_settings.h"
#include "pc/display/launch.h"

namespace pc::display {

// The ROM image to map (what ADVERT_VGA_ROM names, or the installed one) comes in with the
// display's variables.
struct LaunchEnvironment {
    DisplayEnvironment display;
    std::string vga_rom_path;
};

int launch_with(const LaunchEnvironment& environment, const Program& program, std::ostream& errors);

}  // namespace pc::display
