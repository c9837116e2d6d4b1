#pragma once
// The palette fader: fades the screen to black and back by rewriting the whole VGA DAC in 64
// brightness levels, always computed from one saved copy of the palette, never from what the DAC
// holds at the moment.

#include <array>
#include <cstdint>

namespace pc {
class Machine;
}

namespace advert {

struct DacEntry {
    std::uint8_t red = 0, green = 0, blue = 0;  // 6-bit intensities, 0 to 63
    friend bool operator==(const DacEntry&, const DacEntry&) = default;
};

struct PaletteFader {
    std::array<DacEntry, 256> saved_palette{};
};

inline constexpr std::uint8_t kFullLevel = 63;

// Copies the DAC into saved_palette.
void save_palette(pc::Machine& pc, PaletteFader& fader);

// Writes the saved palette scaled to level (0 black to 63 unchanged, rounding down) into the DAC.
// A level above 63 is taken as 63.
void set_palette_level(pc::Machine& pc, const PaletteFader& fader, std::uint8_t level);

// Levels 63 down to 0, waiting step_delay_ms after each.
void fade_out(pc::Machine& pc, const PaletteFader& fader, std::uint8_t step_delay_ms);

// Levels 0 up to 63, waiting step_delay_ms after each.
void fade_in(pc::Machine& pc, const PaletteFader& fader, std::uint8_t step_delay_ms);

}  // namespace advert
