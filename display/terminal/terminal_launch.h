#pragma once
// Runs a program with a display on a character terminal, standard input and output being the
// terminal or the caller's connection.

#include <optional>
#include <ostream>
#include <string>

#include "display/display_settings.h"
#include "display/program.h"
#include "display/terminal/door/drop_file.h"
#include "display/terminal/terminal_settings.h"
#include "pc/vga_rom.h"

namespace display::terminal {

// settings.kind is Terminal, Ansi or Automatic; term is the TERM variable. The launcher's messages
// go to `errors` only before the display starts and after the terminal is given back. A run ended
// by a signal ends the process by that signal once the terminal is restored.
//
// A drop file, where the BBS wrote one, says the rest: an ASCII caller gets the plain text
// display, a caller with little time left is let go when it runs out, and a socket that the BBS
// passed is the caller's link in place of standard input and output.
int run_terminal(const DisplaySettings& settings, const TerminalSettings& terminal_settings,
                 const std::optional<door::DropFile>& drop_file,
                 const std::optional<std::string>& term, pc::VgaRom rom, const Program& program,
                 std::ostream& errors);

}  // namespace display::terminal
