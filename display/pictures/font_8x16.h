#pragma once
// The 8 x 16 character shapes that the text mode draws: 16 bytes a character code, the top row
// first, bit 7 the leftmost pixel. Taken from the VGA BIOS ROM image.

#include <cstdint>
#include <span>

namespace display::pictures {

inline constexpr int kGlyphRows = 16;
inline constexpr int kFont8x16Bytes = 256 * kGlyphRows;

using Font8x16 = std::span<const std::uint8_t, kFont8x16Bytes>;

}  // namespace display::pictures
