#pragma once
// The loops of the two banner screens: each pass moves the banner one cell and waits for one
// vertical retrace; the framed screen's passes also stream random characters into its window.

#include "advert/advert_state.h"

namespace pc {
class Machine;
}

namespace advert {

inline constexpr int kFramedBannerRow = 24;
inline constexpr int kContactBannerRow = 11;

// One pass of each loop; true when a key was waiting at its end (banner_position then stays).
bool framed_screen_pass(pc::Machine& pc, AdvertState& state);
bool contact_screen_pass(pc::Machine& pc, AdvertState& state);

// Passes until a key is waiting at the end of one.
void run_framed_screen_loop(pc::Machine& pc, AdvertState& state);
void run_contact_screen_loop(pc::Machine& pc, AdvertState& state);

}  // namespace advert
