#include "display/cells/graphics_cells.h"

#include <algorithm>

namespace display::cells {
namespace {

constexpr int kCellWidth = pc::kGraphicsWidth / pc::kTextColumns;  // 4 pixels
constexpr int kCellHeight = pc::kGraphicsHeight / pc::kTextRows;   // 8 pixels
constexpr std::uint8_t kUpperHalfBlock = 0xDF;
constexpr std::uint8_t kLowerHalfBlock = 0xDC;
constexpr std::uint8_t kFullBlock = 0xDB;

std::uint8_t pixel(const pc::VisibleState& state, int x, int y) {
    return state.graphics[y * pc::kGraphicsWidth + x];
}

// The most frequent of 16 pixel values; a tie goes to the lit (non-zero) value.
std::uint8_t dominant(const std::array<std::uint8_t, 16>& values) {
    if (std::ranges::all_of(values, [&](std::uint8_t v) { return v == values[0]; }))
        return values[0];
    std::uint8_t best = 0;
    int best_count = 0;
    for (const std::uint8_t candidate : values) {
        const int count = static_cast<int>(std::ranges::count(values, candidate));
        if (count > best_count || (count == best_count && best == 0)) {
            best = candidate;
            best_count = count;
        }
    }
    return best;
}

// Two colours of a cell, the upper over the lower half. Standard16 screens offer only 8
// backgrounds, so a bright lower half with a dark upper one is drawn as a lower half block.
Cell half_blocks(std::uint8_t upper, std::uint8_t lower, const CellColourTables& colours) {
    if (upper == lower) return {kFullBlock, colours.foreground[upper], colours.background[upper]};
    const bool lower_is_a_background = colours.background[lower] == colours.foreground[lower];
    const bool upper_is_a_background = colours.background[upper] == colours.foreground[upper];
    if (!lower_is_a_background && upper_is_a_background)
        return {kLowerHalfBlock, colours.foreground[lower], colours.background[upper]};
    return {kUpperHalfBlock, colours.foreground[upper], colours.background[lower]};
}

}  // namespace

void GraphicsCells::build(const pc::VisibleState& state, const CellColourTables& colours,
                          CellScreen& screen) {
    find_lit_rows(state);
    find_glyphs(state);
    draw_blocks(state, colours, screen);
    draw_glyphs(colours, screen);
}

void GraphicsCells::find_lit_rows(const pc::VisibleState& state) {
    for (int y = 0; y < pc::kGraphicsHeight; ++y) {
        const std::uint8_t* row = &state.graphics[y * pc::kGraphicsWidth];
        for (int block = 0; block < kBlocks; ++block) {
            const std::uint8_t* p = row + block * 8;
            std::uint8_t bits = 0;
            for (int c = 0; c < 8; ++c)
                bits = static_cast<std::uint8_t>((bits << 1) | (p[c] != 0 ? 1 : 0));
            lit_rows_[block][y] = bits;
        }
    }
}

void GraphicsCells::find_glyphs(const pc::VisibleState& state) {
    found_count_ = 0;
    for (int block = 0; block < kBlocks; ++block)
        find_glyphs_in_block(state, block);
}

// Walks down the block to the top lit row of each shape. A glyph with t blank top rows has its
// window t rows higher, but never above the rows already explained; the first window that holds
// exactly a glyph wins, and its rows are taken out of the block.
void GraphicsCells::find_glyphs_in_block(const pc::VisibleState& state, int block) {
    auto& rows = lit_rows_[block];
    int lowest_free_row = 0;
    for (int y = 0; y < pc::kGraphicsHeight; ++y) {
        if (rows[y] == 0) continue;
        const int highest_top = std::max(lowest_free_row, y - 7);
        bool found = false;
        for (int top = y; top >= highest_top && !found; --top) {
            FoundGlyph glyph{};
            if (!recognise(state, block, top, glyph)) continue;
            found_[found_count_++] = glyph;
            std::fill_n(rows.begin() + top, 8, std::uint8_t{0});
            lowest_free_row = top + 8;
            y = top + 7;
            found = true;
        }
        if (!found) lowest_free_row = y + 1;
    }
}

// A window is a glyph when its lit pixels make a font character's shape, are all one colour and
// do not run on into the rows just above or below it: a field of colour is no row of full blocks.
bool GraphicsCells::recognise(const pc::VisibleState& state, int block, int top,
                              FoundGlyph& glyph) const {
    if (top + 8 > pc::kGraphicsHeight) return false;
    const auto& rows = lit_rows_[block];
    const auto code = recogniser_.code_of(glyph_shape(&rows[top]));
    if (!code) return false;
    if (top > 0 && (rows[top - 1] & rows[top]) != 0) return false;
    if (top + 8 < pc::kGraphicsHeight && (rows[top + 7] & rows[top + 8]) != 0) return false;

    const int left = block * 8;
    int colour = -1;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const std::uint8_t value = pixel(state, left + c, top + r);
            if (value == 0) continue;
            if (colour >= 0 && value != colour) return false;
            colour = value;
        }
    }
    glyph = {*code, static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(block),
             static_cast<std::uint8_t>(top)};
    return true;
}

void GraphicsCells::draw_blocks(const pc::VisibleState& state, const CellColourTables& colours,
                                CellScreen& screen) const {
    const Cell blank = normalised({' ', colours.background[0], colours.background[0]});
    for (int row = 0; row < pc::kTextRows; ++row) {
        const int top = row * kCellHeight;
        for (int column = 0; column < pc::kTextColumns; ++column) {
            const auto& rows = lit_rows_[column / 2];
            const std::uint8_t mask = column % 2 == 0 ? 0xF0 : 0x0F;
            std::uint8_t lit = 0;
            for (int r = 0; r < kCellHeight; ++r)
                lit |= rows[top + r] & mask;
            Cell& cell = screen.at(column + 1, row + 1);
            if (lit == 0) {
                cell = blank;
                continue;
            }
            // Pixels of recognised glyphs count as unlit.
            std::array<std::uint8_t, 16> upper{}, lower{};
            const int left = column * kCellWidth;
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> ((left + c) % 8));
                    const int y = top + r;
                    upper[r * 4 + c] = (rows[y] & bit) != 0 ? pixel(state, left + c, y) : 0;
                    lower[r * 4 + c] = (rows[y + 4] & bit) != 0 ? pixel(state, left + c, y + 4) : 0;
                }
            }
            cell = normalised(half_blocks(dominant(upper), dominant(lower), colours));
        }
    }
}

// A glyph stands in the cell of its left half, in the row nearest its top; the cell of its right
// half keeps what the blocks gave it.
void GraphicsCells::draw_glyphs(const CellColourTables& colours, CellScreen& screen) const {
    for (int i = 0; i < found_count_; ++i) {
        const FoundGlyph& glyph = found_[i];
        const int row = std::min((glyph.top + kCellHeight / 2) / kCellHeight, pc::kTextRows - 1);
        screen.at(glyph.block * 2 + 1, row + 1) =
            normalised({glyph.code, colours.character[glyph.colour], colours.background[0]});
    }
}

}  // namespace display::cells
