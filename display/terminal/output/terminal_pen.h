#pragma once
// The colour changes (SGR) that make the terminal's pen draw a cell, sending only what differs
// from the pen it has: a blank needs only its background.

#include "pc/display/cell_screen.h"
#include "pc/display/short_bytes.h"
#include "pc/display/terminal_state.h"

namespace pc::display {

// The ANSI colour index of PC colour number n (0 to 7): PC order is blue before red.
inline constexpr std::uint8_t kAnsiIndexOfPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Whether `pen` already draws `cell` (normalised) as it should look.
bool pen_draws(const TerminalPen& pen, const Cell& cell);

// Adds to `sgr` what turns `pen` into one that draws `cell` (normalised), and updates `pen`.
void change_pen_for(const Cell& cell, CellColours colours, TerminalPen& pen, ShortBytes& sgr);

// Adds the SGR that sets only the background, as new lines of a scroll are filled with it.
void change_background(std::uint32_t background, CellColours colours, TerminalPen& pen,
                       ShortBytes& sgr);

}  // namespace pc::display
