#pragma once
// The colour changes (SGR) that make the terminal's pen draw a cell, sending only what differs
// from the pen it has: a blank needs only its background.

#include "display/cells/cell_screen.h"
#include "display/terminal/output/short_bytes.h"
#include "display/terminal/output/terminal_features.h"
#include "display/terminal/output/terminal_state.h"

namespace display::terminal::output {

// The ANSI colour index of PC colour number n (0 to 7): PC order is blue before red.
inline constexpr std::uint8_t kAnsiIndexOfPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Whether `pen` already draws `cell` (normalised) as it should look.
bool pen_draws(const TerminalPen& pen, const cells::Cell& cell);

// Adds to `sgr` what turns `pen` into one that draws `cell` (normalised), and updates `pen`.
void change_pen_for(const cells::Cell& cell, const TerminalFeatures& features, TerminalPen& pen,
                    ShortBytes& sgr);

// Adds the SGR that sets only the background, as new lines of a scroll are filled with it.
void change_background(std::uint32_t background, const TerminalFeatures& features, TerminalPen& pen,
                       ShortBytes& sgr);

}  // namespace display::terminal::output
