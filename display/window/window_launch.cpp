#include "display/window/window_launch.h"

#include <memory>
#include <string>
#include <utility>

#include "display/pictures/rom_font.h"
#include "display/run_machine.h"
#include "display/stop_signals.h"
#include "display/window/window_display.h"
#include "display/window/window_geometry.h"
#include "display/window/window_icon.h"
#include "display/window/window_module_loader.h"
#include "pc/clock.h"

namespace display::window {

int run_window(const DisplaySettings& settings, const WindowSettings& window_settings,
               const std::filesystem::path& module, pc::VgaRom rom, const Program& program,
               std::ostream& errors) {
    // Before the window opens, so that a signal from then on ends the run cleanly.
    const StopSignals signals{kWindowStopSignals};
    const auto font = pictures::font_8x16_of(rom);
    auto screen = open_window_screen(
        module, {kWindowTitle, make_window_icon(font, 'Q'), window_shape(window_settings.aspect)});
    if (!screen.ok()) {
        report(errors, std::string(kDisplayVariable) + ": " + screen.error().text);
        return kExitBadSettings;
    }
    pc::RealClock clock;
    const auto display = std::make_unique<WindowDisplay>(*screen.value(), clock, signals, settings,
                                                         window_settings, font);
    return run_machine(clock, *display, std::move(rom), program, errors);
}

}  // namespace display::window
