#include "advert/wave_glyph.h"

namespace advert {

namespace {

constexpr std::uint16_t kScreenWidth = 320;
constexpr int kGlyphSize = 8;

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
    for (std::uint16_t row = y; row != static_cast<std::uint16_t>(y + 2); ++row) {
        for (std::uint16_t word = 0; word < 4; ++word) {
            WriteZeroWord(pc, Pixel(static_cast<std::uint16_t>(x + 2 * word), row));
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

}  // namespace advert
