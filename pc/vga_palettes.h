#pragma once
// The colour tables that the video BIOS loads when it sets a mode.

#include <array>
#include <cstdint>

#include "pc/visible_state.h"

namespace pc {

inline constexpr int kEgaColours = 64;

// Text mode: attribute colour n shows DAC entry kTextColourToDac[n] (brown is EGA colour 20 and the
// bright colours are 56 to 63).
inline constexpr std::array<std::uint8_t, 16> kTextColourToDac = {0,  1,  2,  3,  4,  5,  20, 7,
                                                                  56, 57, 58, 59, 60, 61, 62, 63};
// Mode 13h: the palette registers map colour n to entry n.
inline constexpr std::array<std::uint8_t, 16> kIdentityColourToDac = {0, 1, 2,  3,  4,  5,  6,  7,
                                                                      8, 9, 10, 11, 12, 13, 14, 15};

// The 64 EGA colours in the DAC's order for text mode: bits 2, 1, 0 give two thirds of red, green,
// blue (42) and bits 5, 4, 3 one third (21).
std::array<DacColour, kEgaColours> ega_palette();

// The VGA's default 256-colour palette for mode 13h: the 16 CGA colours, 16 greys, nine 24-step hue
// rings (three saturations at each of three brightnesses) and 8 black entries.
std::array<DacColour, kDacEntries> vga_default_palette();

}  // namespace pc
