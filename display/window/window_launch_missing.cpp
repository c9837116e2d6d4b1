#include "display/run_machine.h"
#include "display/window/window_launch.h"

namespace display::window {

// This build found no SDL2: there is no window display to run.
int run_window(const DisplaySettings&, pc::VgaRom, const Program&, std::ostream& errors) {
    report(errors, std::string(kDisplayVariable) +
                       ": the window display is not built in (SDL2 was missing at build time)");
    return kExitBadSettings;
}

}  // namespace display::window
