#pragma once
// Everything the advert keeps from one step of its sequence to the next, in one place, so that each
// step can be run and checked on its own.

#include <cstdint>

#include "advert/contact/contact_texts.h"
#include "advert/palette_fader.h"
#include "advert/random_source.h"
#include "advert/text_console.h"
#include "advert/wave_scroller.h"

namespace advert {

// Set anew before each banner screen.
struct BannerState {
    std::uint16_t banner_position = 1;  // 1 to 38: the position that enters the banner row next
    std::uint8_t colour_steps = 1;      // colour steps, wrapping from 255 to 0
    std::uint8_t passes_since_colour_step = 0;  // banner passes since the last colour step
};

struct AdvertState {
    TextConsole console;
    RandomSource random;
    BannerState banner;
    PaletteFader fader;
    WaveScroller scroller;
    ContactTexts contact = kBuiltInContact;  // the board's phone number and node addresses
};

}  // namespace advert
