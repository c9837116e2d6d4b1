#pragma once
// The bytes that give a terminal back the modes a display may have changed: the scroll region, the
// left and right margins mode, the palette and the colours. The one form of them, for the end of a
// run and for a crash, which may come at any moment.

#include <string>
#include <string_view>

namespace display::terminal::output {

inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kResetScrollRegion = "\x1b[r";
inline constexpr std::string_view kMarginsModeOff = "\x1b[?69l";
inline constexpr std::string_view kResetPalette = "\x1b]104\x1b\\";
inline constexpr std::string_view kResetColours = "\x1b[0m";

// What is to be put back; resetting the scroll region also homes the cursor.
struct TerminalModes {
    bool scroll_region = false;
    bool margins_mode = false;
    bool palette = false;
};

void append_terminal_reset(const TerminalModes& modes, std::string& out);

}  // namespace display::terminal::output
