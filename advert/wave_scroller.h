#pragma once
// The wave scroller: two lines of spaced capitals in the 320 x 200, 256-colour mode, drawn with the
// ROM's 8 x 8 character set; every character column bobs on a sine wave and changes colour, redrawn
// at each vertical retrace until a key is pressed.

#include <array>
#include <cstdint>
#include <string_view>

#include "advert/palette_fader.h"
#include "advert/text_console.h"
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

// Asks the video BIOS (service 0x1130, selector 1) where the graphics character table lies.
void load_rom_font(pc::Machine& pc, WaveScroller& scroller);

// Entry i is 40 + the nearest integer to 25 sin(6 pi i / 255): three sine periods over the table.
void build_wave_table(WaveScroller& scroller);

// Expects mode 0x13 just set and the console's attribute 7. Redraws the two lines at every retrace
// until a key is waiting, then fades out, clears the screen and fades in. The key stays unread.
void run_wave_scroller(pc::Machine& pc, const WaveScroller& scroller, const PaletteFader& fader,
                       TextConsole& console);

}  // namespace advert
