#pragma once
// The banner row of the framed and contact screens: its text and its cycle of grey and white.

#include <array>
#include <cstdint>
#include <string_view>

namespace advert {

// The text proper, then 15 blanks: 34 characters.
inline constexpr std::string_view kBannerText = "The Quillmoor BBS!!               ";

// The banner cycles through 38 positions, as many as the wave scroller's upper line has characters;
// positions past the end of kBannerText put character code 0 (a blank cell) into the row.
inline constexpr std::uint16_t kBannerPositions = 38;

// Whole attribute bytes: 08 dark grey, 07 light grey, 0F white, all on black.
inline constexpr std::array<std::uint8_t, 18> kBannerColours = {
    0x08, 0x08, 0x08, 0x07, 0x08, 0x07, 0x07, 0x0F, 0x07,
    0x0F, 0x0F, 0x0F, 0x07, 0x0F, 0x07, 0x07, 0x08, 0x07,
};

// The character that position 1 to kBannerPositions puts into the banner row.
constexpr std::uint8_t banner_character(std::uint16_t position) {
    if (position < 1 || position > kBannerText.size()) return 0;
    return static_cast<std::uint8_t>(kBannerText[position - 1]);
}

}  // namespace advert
