#pragma once
// The bytes that give a terminal back the modes a display may have changed: the scroll region, the
// left and right margins mode, the palette and the colours. The one form of them, for the end of a
// run and for a crash, which may come at any moment.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "display/terminal/output/short_bytes.h"

namespace display::terminal::output {

inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kResetScrollRegion = "\x1b[r";
inline constexpr std::string_view kMarginsModeOff = "\x1b[?69l";
inline constexpr std::string_view kResetPalette = "\x1b]104\x1b\\";
inline constexpr std::string_view kResetColours = "\x1b[0m";

inline constexpr std::string_view kStringTerminator = "\x1b\\";

// What is to be put back; resetting the scroll region also homes the cursor. A changed palette
// is given the terminal's own colours back first, where it answered them (bit n of
// terminal_palette_known for ANSI index n), as some terminals (mlterm) take no reset alone.
struct TerminalModes {
    bool scroll_region = false;
    bool margins_mode = false;
    bool palette = false;
    std::array<std::uint32_t, 16> terminal_palette{};
    std::uint16_t terminal_palette_known = 0;
};

void append_terminal_reset(const TerminalModes& modes, std::string& out);

// One entry of an OSC 4 palette change: the sequence's start for the first, a ';' before the
// others; rgb is 0xRRGGBB.
void put_palette_entry(ShortBytes& entry, bool first, int index, std::uint32_t rgb);

}  // namespace display::terminal::output
