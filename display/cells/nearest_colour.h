#pragma once
// The nearest of a few terminal colours to a DAC colour, for terminals that offer only the 16 PC
// colours (and only the first 8 of them as backgrounds).

#include <array>
#include <cstdint>
#include <span>

namespace display::cells {

// The EGA and VGA start-up colours of the 16 PC colour numbers, as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kStandardColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

enum class ColourChoice : std::uint8_t {
    Any16,        // foregrounds: 0 to 15
    Background8,  // backgrounds: 0 to 7
};

// The standard colour that shows `rgb` best. The hue is chosen first and the brightness within it,
// so that a colour dimmed step by step goes down through darker colours of its hue to black
// instead of hopping between hues; each standard colour is its own nearest.
std::uint8_t nearest_standard_colour(std::uint32_t rgb, ColourChoice choice);

// The entry of `palette` nearest to `rgb` in weighted RGB, other than entry `excluded` if given. A
// palette and a colour dimmed together keep their nearest, so a fade of both shows no jumps.
std::uint8_t nearest_palette_colour(std::uint32_t rgb, std::span<const std::uint32_t> palette,
                                    int excluded = -1);

}  // namespace display::cells
