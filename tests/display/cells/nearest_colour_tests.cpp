/*
 * Pins down how a 24-bit colour becomes an index, either into the sixteen standard colours or into
 * a palette passed in. The standard-colour tests cover exact matches, bright colours squeezed into
 * the eight backgrounds, and whole fades that dimmed() produces and channel_max() compares for
 * brightness. The palette test checks that darkening palette and colour together leaves the choice
 * alone.
 */
#include "display/cells/nearest_colour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "display/pictures/dac_colour_8bit.h"

namespace display::cells {
namespace {

std::uint32_t channel_max(std::uint32_t rgb) {
    return std::max({(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF});
}

// Standard colour n dimmed as the palette fader does it: each 6-bit component times level / 63.
std::uint32_t dimmed(int n, int level) {
    // 0xAA becomes 170 * 63 / 255 = 42, and level 32 makes that 42 * 32 / 63 = 21. Multiplying
    // before dividing matters: level / 63 alone would be 0 for each level below 63.
    const auto six_bit = [&](int shift) {
        const auto full = static_cast<int>((kStandardColours[n] >> shift) & 0xFF) * 63 / 255;
        return std::uint32_t{pictures::dac_to_8bit(static_cast<std::uint8_t>(full * level / 63))};
    };
    return (six_bit(16) << 16) | (six_bit(8) << 8) | six_bit(0);
}

TEST(NearestStandardColour, EachStandardColourIsItsOwnNearest) {
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(nearest_standard_colour(kStandardColours[n], ColourChoice::Any16), n) << n;
        if (n < 8) {
            EXPECT_EQ(nearest_standard_colour(kStandardColours[n], ColourChoice::Background8), n)
                << n;
        }
    }
}

TEST(NearestStandardColour, BrightColoursAsBackgroundsTakeTheirDarkHue) {
    // By plain RGB distance yellow is closer to light grey, 0xAAAAAA, than to brown, 0xAA5500, so
    // a simple distance would fail here.
    EXPECT_EQ(nearest_standard_colour(0xFFFF55, ColourChoice::Background8), 6);  // yellow: brown
    EXPECT_EQ(nearest_standard_colour(0x5555FF, ColourChoice::Background8), 1);
    EXPECT_EQ(nearest_standard_colour(0xFFFFFF, ColourChoice::Background8), 7);
}

// A fade must go down through darker colours to black: never brighter than the step before, never
// back to a colour it has left, black at the end.
TEST(NearestStandardColour, AFadeGoesDownWithoutFlicker) {
    for (const ColourChoice choice : {ColourChoice::Any16, ColourChoice::Background8}) {
        for (int n = 0; n < 16; ++n) {
            std::vector<std::uint8_t> steps;
            for (int level = 63; level >= 0; --level) {
                const std::uint8_t colour = nearest_standard_colour(dimmed(n, level), choice);
                if (choice == ColourChoice::Background8) {
                    EXPECT_LT(colour, 8);
                }
                // A run of equal results counts as one step, so the count below finds a colour
                // only if the fade left it and came back.
                if (!steps.empty() && steps.back() == colour) continue;
                if (!steps.empty()) {
                    EXPECT_LE(channel_max(kStandardColours[colour]),
                              channel_max(kStandardColours[steps.back()]))
                        << "colour " << n << " at level " << level;
                }
                EXPECT_EQ(std::ranges::count(steps, colour), 0)
                    << "colour " << n << " comes back to " << int{colour} << " at " << level;
                steps.push_back(colour);
            }
            EXPECT_EQ(steps.back(), 0) << n;
        }
    }
}

TEST(NearestPaletteColour, KeepsItsChoiceWhenPaletteAndColourDimTogether) {
    const std::array<std::uint32_t, 3> palette = {0x000000, 0xC08040, 0x40C080};
    EXPECT_EQ(nearest_palette_colour(0xB09050, palette), 1);
    // Every channel is halved exactly, 0xC0 to 0x60 and 0xB0 to 0x58.
    const std::array<std::uint32_t, 3> half = {0x000000, 0x604020, 0x206040};
    EXPECT_EQ(nearest_palette_colour(0x584828, half), 1);
    EXPECT_EQ(nearest_palette_colour(0x000000, half), 0);
}

}  // namespace
}  // namespace display::cells
