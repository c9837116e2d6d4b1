#pragma once
// The DAC's 6-bit intensities as the 8-bit values of an image, rounded to the nearest.

#include <array>
#include <cstdint>

#include "display/pictures/rgb_image.h"
#include "pc/visible_state.h"

namespace display::pictures {

inline constexpr std::uint8_t dac_to_8bit(std::uint8_t six_bit) {
    return static_cast<std::uint8_t>((six_bit * 255 + 31) / 63);
}

inline constexpr Rgb dac_to_rgb(pc::DacColour colour) {
    return Rgb{dac_to_8bit(colour.red), dac_to_8bit(colour.green), dac_to_8bit(colour.blue)};
}

// All 256 DAC entries converted once per frame, so that drawing is one look-up a pixel.
inline std::array<Rgb, pc::kDacEntries> dac_to_rgb_table(
    const std::array<pc::DacColour, pc::kDacEntries>& dac) {
    std::array<Rgb, pc::kDacEntries> table{};
    for (int i = 0; i < pc::kDacEntries; ++i)
        table[i] = dac_to_rgb(dac[i]);
    return table;
}

}  // namespace display::pictures
