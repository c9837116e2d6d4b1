#pragma once
// display/launcher/: picks the display and runs the program; the only folder that sees them all.
//
// Runs a program on the emulated PC with the display that the environment asks for:
//   ADVERT_DISPLAY       which display shows the machine: "terminal", "ansi", "window" or
//                        "headless"; unset, the launcher picks the terminal or the ANSI display
//   ADVERT_KEYS          keys to press, "MS:KEY,..." at machine milliseconds (display_settings.h)
//   ADVERT_SNAPSHOTS     machine milliseconds at which to write the display's snapshot files
//   ADVERT_SNAPSHOT_DIR  where the snapshots go (default: the current directory)
//   ADVERT_RECORD        the whole run: headless, an animated GIF; terminal and ANSI with
//                        ADVERT_KEYS, an asciicast (FILE.cast)
//   ADVERT_ASPECT        window: "4:3" or "square"
//   ADVERT_CHARSET       ansi: "cp437" or "utf-8" rather than what the caller's terminal shows
//   ADVERT_TELNET        terminal displays: "yes" when the advert is the caller's telnet end,
//                        "no" never to answer telnet commands
//   ADVERT_PIXELS        scripted terminal runs: "sixel" or "kitty", the pictures' protocol
//   ADVERT_DROPFILE      terminal displays: the drop file the BBS wrote for the caller
//   ADVERT_VGA_ROM       the VGA BIOS ROM image (default: the one the seabios package installs)
// The whole of a program's main() can be `return launch(run);`.

#include "display/program.h"

namespace display::launcher {

// Reads the environment, builds the clock, the display and the machine, runs the program, shows the
// screen it leaves behind and returns the exit code. Every problem ends in a one-line message on
// standard error.
int launch(const Program& program);

}  // namespace display::launcher
