#include "advert/wave_scroller_drawing.h"

namespace advert {

namespace {

constexpr std::uint16_t kScreenWidth = 320;
constexpr int kGlyphSize = 8;
constexpr std::uint16_t kLowerLineOffset = 110;  // rows between the two lines' cells
constexpr std::uint8_t kColourRange = 64;
constexpr std::uint8_t kFirstColour = 3;

// Offsets wrap within the 64 KiB segment, as real-mode addresses do.
pc::FarPointer Pixel(std::uint16_t x, std::uint16_t y) {
    return {pc::kGraphicsMemorySegment, static_cast<std::uint16_t>(y * kScreenWidth + x)};
}

void WriteZeroWord(pc::Machine& pc, pc::FarPointer address) {
    pc.write_memory(address, 0);
    pc.write_memory({address.segment, static_cast<std::uint16_t>(address.offset + 1)}, 0);
}

}  // namespace

void ClearStrip(pc::Machine& pc, std::uint16_t x, std::uint16_t y) {
    for (int row = 0; row < 2; ++row) {
        for (int word = 0; word < 4; ++word) {
            WriteZeroWord(pc, Pixel(static_cast<std::uint16_t>(x + 2 * word),
                                    static_cast<std::uint16_t>(y + row)));
        }
    }
}

void DrawGlyph(pc::Machine& pc, pc::FarPointer font, std::uint8_t code, std::uint16_t x,
               std::uint16_t y, std::uint8_t colour) {
    ClearStrip(pc, x, static_cast<std::uint16_t>(y - 2));
    for (int r = 0; r < kGlyphSize; ++r) {
        const auto shape_offset = static_cast<std::uint16_t>(font.offset + code * kGlyphSize + r);
        const std::uint8_t shape = pc.read_memory({font.segment, shape_offset});
        for (int c = 0; c < kGlyphSize; ++c) {
            const bool set = (shape >> (7 - c)) & 1;
            pc.write_memory(
                Pixel(static_cast<std::uint16_t>(x + c), static_cast<std::uint16_t>(y + r)),
                set ? colour : 0);
        }
    }
    ClearStrip(pc, x, static_cast<std::uint16_t>(y + kGlyphSize));
}

// The indices advance with the frame counter and are taken modulo 255, so entry 255 is never read
// during the run and the picture stands still for one frame when the counter wraps.
void DrawScrollerFrame(pc::Machine& pc, const WaveScroller& scroller, std::uint8_t frame) {
    for (int i = 1; i <= static_cast<int>(ScrollTextTop.size()); ++i) {
        const auto x = static_cast<std::uint16_t>(8 * i);
        const std::uint16_t y = scroller.WaveTable[(2 * i + frame) % 255];
        const auto colour = static_cast<std::uint8_t>(
            scroller.WaveTable[(i + frame) % 255] % kColourRange + kFirstColour);
        const auto top = static_cast<std::uint8_t>(ScrollTextTop[i - 1]);
        const auto bottom = static_cast<std::uint8_t>(ScrollTextBottom[i - 1]);
        DrawGlyph(pc, scroller.RomFont, top, x, y, colour);
        DrawGlyph(pc, scroller.RomFont, bottom, x, static_cast<std::uint16_t>(y + kLowerLineOffset),
                  colour);
    }
}

}  // namespace advert
