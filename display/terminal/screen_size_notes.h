#pragma once
// What the person or the caller is told when their screen is smaller than the PC's 80 x 25: one
// line before the greeting, on their screen, and for the sysop's log a note after the run.

#include <string>

#include "display/terminal/connection/terminal_link.h"

namespace display::terminal {

bool smaller_than_the_pc_screen(connection::TerminalSize size);

// The line for the screen itself, from the start of the cursor's row to CR LF, within one row of
// 80 (two of 40).
std::string small_screen_line(connection::TerminalSize size);

// The note after the run, without a line end.
std::string clipped_note(connection::TerminalSize size);

}  // namespace display::terminal
