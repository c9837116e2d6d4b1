#pragma once
// The launcher's steps without the process around it: given the environment's values, it checks
// the settings, starts the machine with the chosen display and runs the program. Messages go to
// the stream given, one line each.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "display/display_settings.h"
#include "display/program.h"

namespace display::launcher {

struct LaunchEnvironment {
    DisplayEnvironment display;
    // ADVERT_VGA_ROM: the VGA BIOS ROM image to map; unset or empty for the installed one.
    std::optional<std::string> vga_rom = {};
    // TERM: the kind of terminal on standard output, as the user's session says.
    std::optional<std::string> term = {};
    // The window module to load for the window display; unset for the one installed beside the
    // program.
    std::optional<std::filesystem::path> window_module = {};
};

int launch_with(const LaunchEnvironment& environment, const Program& program, std::ostream& errors);

}  // namespace display::launcher
