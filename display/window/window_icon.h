#pragma once
// The window's icon: a character of the machine's own font, yellow on blue, in the 32 x 32 pixels
// that desktops show.

#include <cstdint>

#include "display/pictures/font_8x16.h"
#include "display/pictures/rgb_image.h"

namespace display::window {

inline constexpr int kIconSize = 32;

pictures::RgbImage make_window_icon(pictures::Font8x16 font, std::uint8_t character);

}  // namespace display::window
