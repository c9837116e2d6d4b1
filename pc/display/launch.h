#pragma once
// Runs a program on the emulated PC with the display that the environment asks for:
//   ADVERT_DISPLAY       which display shows the machine: "terminal", "ansi", "window" or
//                        "headless"; unset, the launcher picks the terminal or the ANSI display
//   ADVERT_KEYS          keys to press, "MS:KEY,..." at machine milliseconds (display_settings.h)
//   ADVERT_SNAPSHOTS     machine milliseconds at which to write the display's snapshot files
//   ADVERT_SNAPSHOT_DIR  where the snapshots go (default: the current directory)
//   ADVERT_RECORD        headless: the animated GIF of the whole run to write
//   ADVERT_ASPECT        window: "4:3" or "square"
//   ADVERT_PIXELS        scripted terminal runs: "sixel" or "kitty", the pictures' protocol
//   ADVERT_VGA_ROM       the VGA BIOS ROM image (default: the one the seabios package installs)
// The whole of a program's main() can be `return pc::display::launch(run);`.

#include <functional>

namespace pc {
class Machine;
}

namespace pc::display {

using Program = std::function<void(Machine&)>;

// Exit codes of a run.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitFailed = 1;       // the machine could not start or a file not be written
inline constexpr int kExitBadSettings = 2;  // an invalid variable; nothing has run
// Headless: the key script is used up and the program still waits for a key.
inline constexpr int kExitWaitsForever = 3;

// Reads the environment, builds the clock, the display and the machine, runs the program, shows the
// screen it leaves behind and returns the exit code. Every problem ends in a one-line message on
// standard error.
int launch(const Program& program);

}  // namespace pc::display
