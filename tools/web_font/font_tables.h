#pragma once
// A TrueType font of square pixels from a character set of 8 x 16 bitmaps: every glyph is one
// cell, 8 pixels wide and 16 high, 12 of them above the baseline, and a pixel is 128 of the em's
// 2048 units, so that at a font size of 16 px (and any multiple) every outline edge lies on a
// device pixel's edge and the text is drawn as crisply as the screen it comes from.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace web_font {

inline constexpr int kCellColumns = 8;
inline constexpr int kCellRows = 16;
inline constexpr int kRowsAboveBaseline = 12;
inline constexpr int kUnitsPerPixel = 128;
inline constexpr int kUnitsPerEm = kCellRows * kUnitsPerPixel;

using GlyphRows = std::array<std::uint8_t, kCellRows>;

// The font's glyphs and which character each shows. Glyph 0 is the one for characters the font
// does not have; `characters` are (Unicode code point, glyph), the code points distinct and all
// in the Basic Multilingual Plane.
struct BitmapFont {
    std::string family;
    std::string description;
    std::vector<GlyphRows> glyphs;
    std::vector<std::pair<char32_t, std::uint16_t>> characters;
};

struct FontTable {
    std::array<char, 4> tag{};
    std::vector<std::uint8_t> bytes;
};

// The font's tables in the order of their tags, as a TrueType file holds them: the checksum
// adjustment in `head` made for the whole file that sfnt_file() puts together.
std::vector<FontTable> font_tables(const BitmapFont& font);

// The checksum of a table: its big-endian 32-bit words added up, the last one padded with zeros.
std::uint32_t table_checksum(std::span<const std::uint8_t> bytes);

// The checksum a file's directory gives for the table: for `head`, with its checksum adjustment
// taken as 0, since the adjustment is made after every checksum is known.
std::uint32_t directory_checksum(const FontTable& table);

// The TrueType file of the tables.
std::vector<std::uint8_t> sfnt_file(std::span<const FontTable> tables);

}  // namespace web_font
