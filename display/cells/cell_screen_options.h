#pragma once
// How a cell screen builder is set up: the font it recognises in mode 0x13 pictures and the
// colours its cells are given in.

#include <cstdint>
#include <span>

#include "display/cells/cell_screen.h"

namespace display::cells {

inline constexpr int kFont8x8Bytes = 256 * 8;
using Font8x8 = std::span<const std::uint8_t, kFont8x8Bytes>;

struct CellScreenOptions {
    CellColours colours = CellColours::Rgb24;
    // Standard16 only: the terminal's 16 colours follow the DAC (the screen's palette is the DAC's
    // colours of the 16 attribute colours) rather than each cell taking the nearest of the 16
    // standard colours.
    bool palette_follows_dac = false;
};

}  // namespace display::cells
