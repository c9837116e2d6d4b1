#pragma once
// Finds which character of an 8 x 8 font has a given shape, for pictures drawn with that font.

#include <array>
#include <cstdint>
#include <optional>

#include "display/cells/cell_screen_options.h"

namespace display::cells {

// Eight rows of eight pixels as one number: row 0 in the top byte, bit 7 of each row its leftmost
// pixel, as the font holds them.
using GlyphShape = std::uint64_t;

inline constexpr GlyphShape glyph_shape(const std::uint8_t* rows) {
    GlyphShape shape = 0;
    for (int r = 0; r < 8; ++r)
        shape = (shape << 8) | rows[r];
    return shape;
}

class GlyphRecogniser {
  public:
    explicit GlyphRecogniser(Font8x8 font);

    // The character whose shape this is; nothing for a blank or unknown shape. Where codes share a
    // shape, the printable ASCII one is chosen.
    std::optional<std::uint8_t> code_of(GlyphShape shape) const;

  private:
    // Open addressing with linear probing, at most half full; shape 0 marks a free slot.
    static constexpr int kSlotBits = 9;
    static constexpr int kSlots = 1 << kSlotBits;
    static std::size_t slot_of(GlyphShape shape);
    void add(GlyphShape shape, std::uint8_t code);

    std::array<GlyphShape, kSlots> shapes_{};
    std::array<std::uint8_t, kSlots> codes_{};
};

}  // namespace display::cells
