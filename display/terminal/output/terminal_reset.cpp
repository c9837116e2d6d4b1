#include "display/terminal/output/terminal_reset.h"

namespace display::terminal::output {

void append_terminal_reset(const TerminalModes& modes, std::string& out) {
    if (modes.scroll_region) out += kResetScrollRegion;
    if (modes.margins_mode) out += kMarginsModeOff;
    if (modes.palette) out += kResetPalette;
    out += kResetColours;
}

}  // namespace display::terminal::output
