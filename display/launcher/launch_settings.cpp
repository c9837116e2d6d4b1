#include "display/launcher/launch_settings.h"

namespace display::launcher {

bbs::MessageResult<LaunchSettings> parse_launch_settings(const LaunchEnvironment& environment) {
    BBS_TRY(parse_display_kind(environment.display.display));
    BBS_TRY_LET(window, window::parse_window_settings(environment.window));
    BBS_TRY_LET(terminal, terminal::parse_terminal_settings(environment.terminal));
    BBS_TRY_LET(shared, parse_display_settings(environment.display));
    BBS_TRY_LET(pixels, terminal::parse_terminal_pixels(environment.terminal.pixels, shared));
    BBS_TRY_LET(drop_file,
                terminal::parse_terminal_drop_file(environment.terminal.drop_file, shared));
    LaunchSettings settings{shared, window, terminal};
    settings.terminal.pixels = pixels;
    settings.terminal.drop_file_path = drop_file;
    return settings;
}

}  // namespace display::launcher
