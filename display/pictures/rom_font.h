#pragma once
// The text mode's character shapes, copied out of the VGA BIOS ROM the machine runs with.

#include <algorithm>
#include <array>
#include <cstdint>

#include "display/pictures/font_8x16.h"
#include "pc/vga_rom.h"

namespace display::pictures {

inline std::array<std::uint8_t, kFont8x16Bytes> font_8x16_of(const pc::VgaRom& rom) {
    std::array<std::uint8_t, kFont8x16Bytes> font{};
    const auto table = rom.bytes().subspan(rom.font_8x16_offset(), kFont8x16Bytes);
    std::copy(table.begin(), table.end(), font.begin());
    return font;
}

}  // namespace display::pictures
