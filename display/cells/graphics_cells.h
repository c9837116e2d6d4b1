#pragma once
// The mode 0x13 picture as 80 x 25 cells of 4 x 8 pixels. Characters of the 8 x 8 font drawn at x
// positions that are multiples of 8, one colour on black, are recognised and shown as themselves
// at the nearest cell; whatever else is lit is shown with half blocks.

#include <array>
#include <cstdint>

#include "display/cells/cell_colour_tables.h"
#include "display/cells/cell_screen.h"
#include "display/cells/glyph_recogniser.h"
#include "pc/visible_state.h"

namespace display::cells {

class GraphicsCells {
  public:
    explicit GraphicsCells(Font8x8 font) : recogniser_(font) {}

    void build(const pc::VisibleState& state, const CellColourTables& colours, CellScreen& screen);

  private:
    static constexpr int kBlocks = pc::kGraphicsWidth / 8;  // columns of 8 pixels

    struct FoundGlyph {
        std::uint8_t code;
        std::uint8_t colour;  // pixel value
        std::uint8_t block;
        std::uint8_t top;  // pixel row of the glyph's top row
    };

    void find_lit_rows(const pc::VisibleState& state);
    void find_glyphs(const pc::VisibleState& state);
    void find_glyphs_in_block(const pc::VisibleState& state, int block);
    bool recognise(const pc::VisibleState& state, int block, int top, FoundGlyph& glyph) const;
    void draw_blocks(const pc::VisibleState& state, const CellColourTables& colours,
                     CellScreen& screen) const;
    void draw_glyphs(const CellColourTables& colours, CellScreen& screen) const;

    GlyphRecogniser recogniser_;
    // Bit 7 - c of lit_rows_[b][y] is set when pixel (8 b + c, y) is not 0. Rows of recognised
    // glyphs are cleared, so that what is left is drawn with blocks.
    std::array<std::array<std::uint8_t, pc::kGraphicsHeight>, kBlocks> lit_rows_{};
    // A glyph takes 8 rows of its block.
    std::array<FoundGlyph, kBlocks*(pc::kGraphicsHeight / 8)> found_{};
    int found_count_ = 0;
};

}  // namespace display::cells
