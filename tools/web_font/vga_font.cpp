#include "tools/web_font/vga_font.h"

#include <algorithm>

#include "display/cells/cp437_characters.h"

namespace web_font {
namespace {

constexpr std::uint8_t kNoBreakSpaceCode = 255;
constexpr char32_t kNoBreakSpace = 0x00A0;

}  // namespace

BitmapFont vga_font(display::pictures::Font8x16 font_8x16) {
    BitmapFont font;
    font.family = "Quillmoor VGA";
    font.description = "The 8 x 16 character set of the VGA BIOS, code page 437";
    font.glyphs.push_back({});  // for characters the font does not have: nothing drawn
    const auto add = [&](char32_t code_point, int code) {
        GlyphRows rows{};
        std::copy_n(font_8x16.begin() + code * kCellRows, kCellRows, rows.begin());
        font.characters.emplace_back(code_point, static_cast<std::uint16_t>(font.glyphs.size()));
        font.glyphs.push_back(rows);
    };
    for (int code = 1; code < 255; ++code)
        add(display::cells::cp437_to_unicode(static_cast<std::uint8_t>(code)), code);
    add(kNoBreakSpace, kNoBreakSpaceCode);
    return font;
}

}  // namespace web_font
