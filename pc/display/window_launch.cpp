/*
 * Opens the window, then hands it with a real-time clock to the run shared by all displays. The
 * font taken from the ROM serves both the icon and the display.
 */
#include "pc/display/window_launch.h"

#include <memory>
#include <string>
#include <utility>

#include "pc/clock.h"
#include "pc/display/rom_font.h"
#include "pc/display/run_machine.h"
#include "pc/display/sdl_screen.h"
#include "pc/display/stop_signals.h"
#include "pc/display/window_display.h"
#include "pc/display/window_geometry.h"
#include "pc/display/window_icon.h"

namespace pc::display {

int run_window(const DisplaySettings& settings, VgaRom rom, const Program& program,
               std::ostream& errors) {
    // Before the window opens, so that a signal from then on ends the run cleanly.
    const StopSignals signals{kWindowStopSignals};
    // Read while rom still holds its image; the call at the end moves it away.
    const auto font = font_8x16_of(rom);
    auto screen =
        SdlScreen::open({kWindowTitle, make_window_icon(font, 'Q'), window_shape(settings.aspect)});
    if (!screen.ok()) {
        report(errors, std::string(kDisplayVariable) + ": the window cannot open (" +
                           screen.message() + ")");
        return kExitBadSettings;
    }
    // Started once the window is open, so the time spent opening it is not machine time.
    RealClock clock;
    const auto display =
        std::make_unique<WindowDisplay>(*screen.value(), clock, signals, settings, font);
    return run_machine(clock, *display, std::move(rom), program, errors);
}

}  // namespace pc::display
