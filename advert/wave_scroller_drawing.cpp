#include "advert/wave_scroller_drawing.h"

namespace advert {

namespace {

constexpr std::uint16_t kScreenWidth = 320;
constexpr int kGlyphSize = 8;
constexpr std::uint16_t kLowerLineOffset = 110;  // rows between the two lines' cells
constexpr std::uint8_t kColourRange = 64;
constexpr std::uint8_t kFirstColour = 3;

// Offsets wrap within the 64 KiB segment, as real-mode addresses do.
pc::FarPointer pixel_address(std::uint16_t x, std::uint16_t y) {
    return {pc::kGraphicsMemorySegment, static_cast<std::uint16_t>(y * kScreenWidth + x)};
}

void write_zero_word(pc::Machine& pc, pc::FarPointer address) {
    pc.write_memory(address, 0);
    pc.write_memory({address.segment, static_cast<std::uint16_t>(address.offset + 1)}, 0);
}

}  // namespace

void clear_strip(pc::Machine& pc, std::uint16_t x, std::uint16_t y) {
    for (int row = 0; row < 2; ++row) {
        for (int word = 0; word < 4; ++word) {
            write_zero_word(pc, pixel_address(static_cast<std::uint16_t>(x + 2 * word),
                                              static_cast<std::uint16_t>(y + row)));
        }
    }
}

void draw_glyph(pc::Machine& pc, pc::FarPointer font, std::uint8_t code, std::uint16_t x,
                std::uint16_t y, std::uint8_t colour) {
    clear_strip(pc, x, static_cast<std::uint16_t>(y - 2));
    for (int glyph_row = 0; glyph_row < kGlyphSize; ++glyph_row) {
        const auto shape_offset =
            static_cast<std::uint16_t>(font.offset + code * kGlyphSize + glyph_row);
        const std::uint8_t shape = pc.read_memory({font.segment, shape_offset});
        for (int glyph_column = 0; glyph_column < kGlyphSize; ++glyph_column) {
            const bool set = (shape >> (7 - glyph_column)) & 1;
            pc.write_memory(pixel_address(static_cast<std::uint16_t>(x + glyph_column),
                                          static_cast<std::uint16_t>(y + glyph_row)),
                            set ? colour : 0);
        }
    }
    clear_strip(pc, x, static_cast<std::uint16_t>(y + kGlyphSize));
}

// The indices advance with the frame counter and are taken modulo 255, so entry 255 is never read
// during the run and the picture stands still for one frame when the counter wraps.
void draw_scroller_frame(pc::Machine& pc, const WaveScroller& scroller, std::uint8_t frame) {
    for (int i = 1; i <= static_cast<int>(kScrollTextTop.size()); ++i) {
        const auto x = static_cast<std::uint16_t>(8 * i);
        const std::uint16_t y = scroller.wave_table[(2 * i + frame) % 255];
        const auto colour = static_cast<std::uint8_t>(
            scroller.wave_table[(i + frame) % 255] % kColourRange + kFirstColour);
        const auto top = static_cast<std::uint8_t>(kScrollTextTop[i - 1]);
        const auto bottom = static_cast<std::uint8_t>(kScrollTextBottom[i - 1]);
        draw_glyph(pc, scroller.rom_font, top, x, y, colour);
        draw_glyph(pc, scroller.rom_font, bottom, x,
                   static_cast<std::uint16_t>(y + kLowerLineOffset), colour);
    }
}

}  // namespace advert
