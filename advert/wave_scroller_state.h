#pragma once
// What the wave scroller draws from: the ROM's 8 x 8 character set, the wave table and its two
// lines of spaced capitals. Shared by the scroller's run and its drawing.

#include <array>
#include <cstdint>
#include <string_view>

#include "pc/machine.h"

namespace advert {

struct WaveScroller {
    pc::FarPointer rom_font;                     // the 8 x 8 set: 8 bytes a code, top row first
    std::array<std::uint8_t, 256> wave_table{};  // top pixel row of an upper-line cell, 15 to 65
};

inline constexpr std::string_view kScrollTextTop = "            C A L L  N O W !          ";
// Only its first 38 characters, as many as the upper line has, are drawn.
inline constexpr std::string_view kScrollTextBottom = " T H E  Q U I L L M O O R   B B S       ";

static_assert(kScrollTextTop.size() == 38);
static_assert(kScrollTextBottom.size() == 40);

}  // namespace advert
