#include "pc/display/run_machine.h"
#include "pc/display/window_launch.h"

namespace pc::display {

// This build found no SDL2: there is no window display to run.
int run_window(const DisplaySettings&, VgaRom, const Program&, std::ostream& errors) {
    report(errors, std::string(kDisplayVariable) +
                       ": the window display is not built in (SDL2 was missing at build time)");
    return kExitBadSettings;
}

}  // namespace pc::display
