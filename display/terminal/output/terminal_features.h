#pragma once
// What a terminal can do, as far as drawing the PC's screen goes: found out by asking the terminal,
// or assumed for its kind when it may not be asked.

#include <cstdint>

#include "pc/display/cell_screen.h"

namespace pc::display {

enum class CharacterSet : std::uint8_t {
    Utf8,   // code page 437 shapes as their Unicode characters
    Cp437,  // the bytes themselves, as BBS terminals take them; controls are never sent raw
};

enum class PixelProtocol : std::uint8_t { None, Sixel, Kitty };

struct TerminalFeatures {
    CharacterSet characters = CharacterSet::Utf8;
    CellColours colours = CellColours::Rgb24;
    bool palette_updates = false;     // OSC 4 sets the 16 colours (Standard16 screens only)
    bool scroll_region = false;       // DECSTBM, CSI t;b r
    bool left_right_margins = false;  // DECLRMM (CSI ? 69 h) with DECSLRM, CSI l;r s
    PixelProtocol pixels = PixelProtocol::None;
    int cell_width_px = 0;  // the size of a character cell in pixels, where the terminal says
    int cell_height_px = 0;
    friend bool operator==(const TerminalFeatures&, const TerminalFeatures&) = default;
};

// What a terminal of each kind is taken to offer when it is not asked (scripted runs).
inline constexpr TerminalFeatures kPlainTerminalFeatures{
    .characters = CharacterSet::Utf8, .colours = CellColours::Rgb24, .scroll_region = true};
inline constexpr TerminalFeatures kPlainAnsiFeatures{.characters = CharacterSet::Cp437,
                                                     .colours = CellColours::Standard16};

}  // namespace pc::display
