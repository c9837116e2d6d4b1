#include "pc/vga_palettes.h"

namespace pc {
namespace {

constexpr std::uint8_t kTwoThirds = 42;
constexpr std::uint8_t kOneThird = 21;

constexpr std::uint8_t ega_component(int colour, int primary_bit, int secondary_bit) {
    return static_cast<std::uint8_t>(((colour >> primary_bit) & 1) * kTwoThirds +
                                     ((colour >> secondary_bit) & 1) * kOneThird);
}

constexpr std::array<std::uint8_t, 16> kGreys = {0,  5,  8,  11, 14, 17, 20, 24,
                                                 28, 32, 36, 40, 45, 50, 56, 63};

// One hue ring: the levels a component passes through, from the ring's low value to its high one.
struct HueRing {
    std::array<std::uint8_t, 5> levels;
};

// Brightness high, medium, low; at each, saturation high, medium, low.
constexpr std::array<HueRing, 9> kHueRings = {{
    {{0, 16, 31, 47, 63}},
    {{31, 39, 47, 55, 63}},
    {{45, 49, 54, 58, 63}},
    {{0, 7, 14, 21, 28}},
    {{14, 17, 21, 24, 28}},
    {{20, 22, 24, 26, 28}},
    {{0, 4, 8, 12, 16}},
    {{8, 10, 12, 14, 16}},
    {{11, 12, 13, 15, 16}},
}};

// Step s (0 to 23) of a ring that runs blue, magenta, red, yellow, green, cyan and back to blue:
// one component rises or falls through the levels in each sixth while the other two stay put.
DacColour hue_ring_step(const HueRing& ring, int step) {
    const auto& l = ring.levels;
    const std::uint8_t low = l[0];
    const std::uint8_t high = l[4];
    const int sixth = step / 4;
    const int rising = step % 4;     // 0 to 3
    const int falling = 4 - rising;  // 4 to 1
    switch (sixth) {
        case 0:
            return {l[rising], low, high};  // red rises: blue to magenta
        case 1:
            return {high, low, l[falling]};  // blue falls: magenta to red
        case 2:
            return {high, l[rising], low};  // green rises: red to yellow
        case 3:
            return {l[falling], high, low};  // red falls: yellow to green
        case 4:
            return {low, high, l[rising]};  // blue rises: green to cyan
        default:
            return {low, l[falling], high};  // green falls: cyan to blue
    }
}

}  // namespace

std::array<DacColour, kEgaColours> ega_palette() {
    std::array<DacColour, kEgaColours> palette{};
    for (int colour = 0; colour < kEgaColours; ++colour) {
        palette[colour] = DacColour{ega_component(colour, 2, 5), ega_component(colour, 1, 4),
                                    ega_component(colour, 0, 3)};
    }
    return palette;
}

std::array<DacColour, kDacEntries> vga_default_palette() {
    std::array<DacColour, kDacEntries> palette{};
    const std::array<DacColour, kEgaColours> ega = ega_palette();
    int entry = 0;
    for (const std::uint8_t cga_colour : kTextColourToDac)
        palette[entry++] = ega[cga_colour];
    for (const std::uint8_t grey : kGreys)
        palette[entry++] = DacColour{grey, grey, grey};
    for (const HueRing& ring : kHueRings) {
        for (int step = 0; step < 24; ++step)
            palette[entry++] = hue_ring_step(ring, step);
    }
    return palette;  // entries 248 to 255 stay black
}

}  // namespace pc
