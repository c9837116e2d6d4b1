/*
 * Picks a terminal colour for an RGB colour in two separate ways. nearest_standard_colour divides
 * the brightness out to find the hue, then compares brightness alone among that hue's members and
 * black. nearest_palette_colour uses no hues and takes the smallest weighted distance, as a
 * palette may hold any colours. Neither keeps state between calls.
 */
#include "display/cells/nearest_colour.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace display::cells {
namespace {

struct Channels {
    int red, green, blue;
};

constexpr Channels channels_of(std::uint32_t rgb) {
    return {static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
            static_cast<int>(rgb & 0xFF)};
}

// Green counts most and blue least, roughly as the eye weighs them.
constexpr int weighted_distance(Channels a, Channels b) {
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return 3 * red * red + 4 * green * green + 2 * blue * blue;
}

// A hue of the standard colours: its colour scaled to full brightness, and its members from dark
// to bright. The second point of a hue is its bright colour's paler tint.
struct Hue {
    Channels full;
    std::array<std::uint8_t, 3> members;
    int member_count;
};

// Colour 6, 0xAA5500, scales to 255, 127, 0, right beside the 255, 128, 0 here; its brightness of
// 170 then picks 6 rather than 14.
constexpr std::array<Hue, 13> kHues = {{
    {{0, 0, 255}, {1, 9}, 2},
    {{85, 85, 255}, {1, 9}, 2},
    {{0, 255, 0}, {2, 10}, 2},
    {{85, 255, 85}, {2, 10}, 2},
    {{0, 255, 255}, {3, 11}, 2},
    {{85, 255, 255}, {3, 11}, 2},
    {{255, 0, 0}, {4, 12}, 2},
    {{255, 85, 85}, {4, 12}, 2},
    {{255, 0, 255}, {5, 13}, 2},
    {{255, 85, 255}, {5, 13}, 2},
    {{255, 128, 0}, {6, 14}, 2},
    {{255, 255, 85}, {6, 14}, 2},
    {{255, 255, 255}, {8, 7, 15}, 3},
}};

int brightest_channel(Channels c) {
    return std::max({c.red, c.green, c.blue});
}

// The brightness must be the colour's brightest channel and not 0, so that the division is defined
// and that channel becomes 255.
const Hue& hue_of(Channels colour, int brightness) {
    const Channels full{colour.red * 255 / brightness, colour.green * 255 / brightness,
                        colour.blue * 255 / brightness};
    return *std::ranges::min_element(
        kHues, {}, [&](const Hue& hue) { return weighted_distance(full, hue.full); });
}

}  // namespace

std::uint8_t nearest_standard_colour(std::uint32_t rgb, ColourChoice choice) {
    const Channels colour = channels_of(rgb);
    const int brightness = brightest_channel(colour);
    if (brightness == 0) return 0;
    const Hue& hue = hue_of(colour, brightness);
    // 0x606060 has brightness 96. Among 16 colours it takes 8 (85, a gap of 11); as a background 8
    // is passed over, and 7 (170, a gap of 74) beats black (96).
    const int limit = choice == ColourChoice::Background8 ? 8 : 16;
    // Black belongs to every hue; ties go to the darker colour.
    std::uint8_t best = 0;
    // The gap to black. 0x555500 stays black, as colour 6 is also 85 away and a tie does not
    // replace it.
    int best_gap = brightness;
    for (int i = 0; i < hue.member_count; ++i) {
        const std::uint8_t member = hue.members[i];
        if (member >= limit) continue;
        const int gap =
            std::abs(brightest_channel(channels_of(kStandardColours[member])) - brightness);
        if (gap < best_gap) {
            best = member;
            best_gap = gap;
        }
    }
    return best;
}

std::uint8_t nearest_palette_colour(std::uint32_t rgb, std::span<const std::uint32_t> palette,
                                    int excluded) {
    const Channels colour = channels_of(rgb);
    // Entry 0 is the answer when nothing is left to compare. On a tie the lower index stays.
    std::uint8_t best = 0;
    int best_distance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        if (static_cast<int>(i) == excluded) continue;
        const int distance = weighted_distance(colour, channels_of(palette[i]));
        if (distance < best_distance) {
            best = static_cast<std::uint8_t>(i);
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace display::cells
