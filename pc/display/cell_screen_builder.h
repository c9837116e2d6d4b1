#pragma once
// What the PC shows, as the cells of a character terminal. Text mode maps cell for cell, with the
// colours taken from the DAC so that fades are seen, and blinking characters and the cursor in the
// PC's phase. Mode 0x13 pictures are drawn with the 8 x 8 ROM characters at x positions that are
// multiples of 8, so each such character is recognised and shown as itself, in its colour, at the
// nearest cell; whatever is not recognised is shown with block characters.

#include <array>
#include <cstdint>
#include <span>

#include "pc/display/cell_screen.h"
#include "pc/visible_state.h"

namespace pc::display {

inline constexpr int kFont8x8Bytes = 256 * 8;
using Font8x8 = std::span<const std::uint8_t, kFont8x8Bytes>;

struct CellScreenOptions {
    CellColours colours = CellColours::Rgb24;
    // Standard16 only: the terminal's 16 colours follow the DAC (the screen's palette is the DAC's
    // colours of the 16 attribute colours) rather than each cell taking the nearest of the 16
    // standard colours.
    bool palette_follows_dac = false;
};

class CellScreenBuilder {
  public:
    CellScreenBuilder(Font8x8 font, CellScreenOptions options);

    // Fills `screen` with what `state` shows. Cells are normalised (cell_screen.h); in Standard16
    // screens backgrounds are 0 to 7, as ANSI terminals offer no others.
    void build(const VisibleState& state, CellScreen& screen);

  private:
    std::array<std::uint8_t, kFont8x8Bytes> font_;
    CellScreenOptions options_;
};

}  // namespace pc::display
