#pragma once
// The shortest bytes that move the terminal's cursor: nothing when it is there already, CR, BS
// and LF for short hops where the terminal's kind allows them, relative moves, or a full position.

#include "display/terminal/output/short_bytes.h"
#include "display/terminal/output/terminal_features.h"
#include "display/terminal/output/terminal_state.h"

namespace display::terminal::output {

// Column and row from 1. Code page 437 terminals are sent no LF (a caller's link may not add the
// CR), no BS and no column-only position (old BBS terminals lack it).
ShortBytes cheapest_move(TerminalCursor from, int column, int row, cells::CharacterSet characters);

}  // namespace display::terminal::output
