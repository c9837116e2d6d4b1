#pragma once
// Every display setting of the environment, the shared ones and each display's own, checked
// together before anything runs.

#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"
#include "display/display_settings.h"
#include "display/terminal/terminal_settings.h"
#include "display/window/window_settings.h"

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
    window::WindowEnvironment window = {};
    terminal::TerminalEnvironment terminal = {};
};

struct LaunchSettings {
    DisplaySettings display;
    window::WindowSettings window;
    terminal::TerminalSettings terminal;
};

// Every display's settings are checked, whichever display is asked for; of several bad values the
// first in the order display, aspect, character set, telnet, idle time, keys, snapshots, snapshot
// directory, recording, pixels and drop file is the one named.
bbs::MessageResult<LaunchSettings> parse_launch_settings(const LaunchEnvironment& environment);

}  // namespace display::launcher
