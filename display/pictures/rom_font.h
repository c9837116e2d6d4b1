#pragma once
// The text mode's character shapes, copied out of the VGA BIOS ROM the machine runs with.

#include <algorithm>
#include <array>
#include <cstdint>

#include "pc/display/cell_screen_options.h"
#include "pc/display/font_8x16.h"
#include "pc/vga_rom.h"

namespace pc::display {

inline std::array<std::uint8_t, kFont8x16Bytes> font_8x16_of(const VgaRom& rom) {
    std::array<std::uint8_t, kFont8x16Bytes> font{};
    const auto table = rom.bytes().subspan(rom.font_8x16_offset(), kFont8x16Bytes);
    std::copy(table.begin(), table.end(), font.begin());
    return font;
}

// The 8 x 8 shapes in place, for as long as the ROM lives.
inline Font8x8 font_8x8_of(const VgaRom& rom) {
    return Font8x8(rom.bytes().subspan(rom.font_8x8_offset(), kFont8x8Bytes).data(), kFont8x8Bytes);
}

}  // namespace pc::display
