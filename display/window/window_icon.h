#pragma once
// The window's icon: a character of the machine's own font, yellow on blue, in the 32 x 32 pixels
// that desktops show.

#include <cstdint>

#include "pc/display/font_8x16.h"
#include "pc/display/rgb_image.h"

namespace pc::display {

inline constexpr int kIconSize = 32;

RgbImage make_window_icon(Font8x16 font, std::uint8_t character);

}  // namespace pc::display
