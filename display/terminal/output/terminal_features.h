#pragma once
// What a terminal can do, as far as drawing the PC's screen goes: found out by asking the terminal,
// or assumed for its kind when it may not be asked.

#include <array>
#include <cstdint>

#include "display/cells/cell_screen.h"
#include "display/cells/character_set.h"
#include "display/terminal/pixels/pixel_protocol.h"

namespace display::terminal::output {

struct TerminalFeatures {
    cells::CharacterSet characters = cells::CharacterSet::Utf8;
    cells::CellColours colours = cells::CellColours::Rgb24;
    bool palette_updates = false;     // OSC 4 sets the 16 colours (Standard16 screens only)
    bool scroll_region = false;       // DECSTBM, CSI t;b r
    bool left_right_margins = false;  // DECLRMM (CSI ? 69 h) with DECSLRM, CSI l;r s
    // Standard16 only: the bright colours are drawn bold, as CP437 BBS terminals (ANSI.SYS, CTerm)
    // brighten bold text; other terminals get them as SGR 90-97 and 100-107, as many of them
    // (kitty among them) draw bold in the normal colour.
    bool bright_as_bold = false;
    const pixels::PixelProtocol* pixels = nullptr;  // pictures in this protocol; none: cells
    int cell_width_px = 0;  // the size of a character cell in pixels, where the terminal says
    int cell_height_px = 0;
    // The terminal's own colours of its first 16 palette entries, by ANSI index, as it answered
    // (bit n of terminal_palette_known for entry n): put back when the terminal is given back.
    std::array<std::uint32_t, 16> terminal_palette{};
    std::uint16_t terminal_palette_known = 0;
    friend bool operator==(const TerminalFeatures&, const TerminalFeatures&) = default;
};

// What a terminal of each kind is taken to offer when it is not asked (scripted runs).
inline constexpr TerminalFeatures kPlainTerminalFeatures{.characters = cells::CharacterSet::Utf8,
                                                         .colours = cells::CellColours::Rgb24,
                                                         .scroll_region = true};
inline constexpr TerminalFeatures kPlainAnsiFeatures{.characters = cells::CharacterSet::Cp437,
                                                     .colours = cells::CellColours::Standard16,
                                                     .bright_as_bold = true};

}  // namespace display::terminal::output
