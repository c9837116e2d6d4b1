#pragma once
// What the encoder knows of the terminal beyond its cells: where its cursor is and what colours
// the next character will be drawn in.

#include <cstdint>

namespace display::terminal::output {

struct TerminalCursor {
    int column = 0;  // from 1; 0 when not known (at the start, or after the last column)
    int row = 0;
    bool known() const { return column > 0; }
};

// Colours as the cells give them: 0xRRGGBB, or PC colour numbers (a foreground of 8 or more is
// drawn bold where the terminal brightens bold text).
struct TerminalPen {
    bool foreground_known = false;
    bool background_known = false;
    std::uint32_t foreground = 0;
    std::uint32_t background = 0;
    bool bold = false;
};

struct TerminalState {
    TerminalCursor cursor;
    TerminalPen pen;
};

}  // namespace display::terminal::output
