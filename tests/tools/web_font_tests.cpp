// The board's web font as it is made: the pixel rectangles its outlines are drawn from, and the
// TrueType and WOFF files around them. fontTools judges the made font whole (web_font_check.py).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/web_font/font_tables.h"
#include "tools/web_font/pixel_rectangles.h"
#include "tools/web_font/vga_font.h"
#include "tools/web_font/woff_file.h"

namespace web_font {
namespace {

using Rectangles = std::vector<PixelRectangle>;

TEST(PixelRectangles, AreTheRunsOfEachRowCarriedDownWhileTheyRepeat) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> rows;
        Rectangles expected;
    };
    const Case cases[] = {
        {"blank", {0, 0, 0}, {}},
        {"whole cell", std::vector<std::uint8_t>(16, 0xFF), {{0, 0, 8, 16}}},
        {"top-left pixel", {0x80}, {{0, 0, 1, 1}}},
        {"bottom-right pixel", {0, 0x01}, {{7, 1, 8, 2}}},
        {"two runs in a row", {0xC3}, {{0, 0, 2, 1}, {6, 0, 8, 1}}},
        {"a stem, then a wider foot", {0x18, 0x18, 0x3C}, {{3, 0, 5, 2}, {2, 2, 6, 3}}},
        {"a box",
         {0xFF, 0x81, 0x81, 0xFF},
         {{0, 0, 8, 1}, {0, 1, 1, 3}, {7, 1, 8, 3}, {0, 3, 8, 4}}},
        {"a run that comes back is a new one", {0x10, 0x00, 0x10}, {{3, 0, 4, 1}, {3, 2, 4, 3}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pixel_rectangles(c.rows), c.expected) << c.name;
}

// Every byte value as a row, 16 rows a cell: the rectangles cover each set pixel once and no other.
TEST(PixelRectangles, CoverEverySetPixelExactlyOnce) {
    for (int first = 0; first < 256; first += 16) {
        std::array<std::uint8_t, 16> rows{};
        for (int r = 0; r < 16; ++r)
            rows[r] = static_cast<std::uint8_t>(first + (r * 7) % 16);
        std::array<std::array<int, 8>, 16> covered{};
        for (const PixelRectangle& r : pixel_rectangles(rows))
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    ++covered[y][x];
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(covered[y][x], rows[y] >> (7 - x) & 1) << "row " << y << " column " << x;
    }
}

std::uint32_t word_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// A character set whose code c has row r = c + r, so that no two codes look alike.
BitmapFont numbered_font() {
    std::array<std::uint8_t, 4096> table{};
    for (int code = 0; code < 256; ++code)
        for (int row = 0; row < 16; ++row)
            table[code * 16 + row] = static_cast<std::uint8_t>(code + row);
    return vga_font(table);
}

TEST(FontFiles, TheWholeTrueTypeFileSumsToTheMagicNumber) {
    const auto sfnt = sfnt_file(font_tables(numbered_font()));
    EXPECT_EQ(table_checksum(sfnt), 0xB1B0AFBAu);
}

TEST(FontFiles, TheWoffFileSaysItsLengthAndTheTrueTypeFileItUnpacksTo) {
    const auto tables = font_tables(numbered_font());
    const auto woff = woff_file(tables);
    const auto sfnt = sfnt_file(tables);
    ASSERT_GE(woff.size(), 44u);
    EXPECT_EQ(word_at(woff, 0), 0x774F4646u);  // "wOFF"
    EXPECT_EQ(word_at(woff, 8), woff.size());
    EXPECT_EQ(word_at(woff, 16), sfnt.size());
    EXPECT_LT(woff.size(), sfnt.size());
}

// Each code at the character the terminal displays send for it; codes 0 and 255 are the space,
// and the PC's no-break space (255) is U+00A0 too, as the browser's terminal draws blanks.
TEST(VgaFont, MapsTheCodesToTheirCharactersWithTheirOwnShapes) {
    const BitmapFont font = numbered_font();
    const auto glyph_of = [&font](char32_t c) -> int {
        for (const auto& [code_point, glyph] : font.characters)
            if (code_point == c) return glyph;
        return -1;
    };
    struct Case {
        char32_t character;
        int code;
    };
    for (const Case c :
         {Case{U' ', 32}, Case{U'A', 65}, Case{U'\u263A', 1}, Case{U'\u2302', 127},
          Case{U'\u00C7', 128}, Case{U'\u2591', 176}, Case{U'\u25A0', 254}, Case{U'\u00A0', 255}}) {
        const int glyph = glyph_of(c.character);
        ASSERT_GE(glyph, 1) << static_cast<unsigned>(c.character);
        EXPECT_EQ(font.glyphs[glyph][0], c.code) << static_cast<unsigned>(c.character);
    }
    EXPECT_EQ(font.characters.size(), 255u);
    EXPECT_EQ(font.glyphs.size(), 256u);
}

}  // namespace
}  // namespace web_font
