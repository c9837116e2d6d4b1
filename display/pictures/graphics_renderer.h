#pragma once
// Draws video mode 0x13 as 320 x 200 pixels, each byte of its memory a DAC entry.

#include "display/pictures/rgb_image.h"
#include "pc/visible_state.h"

namespace display::pictures {

void render_graphics(const pc::VisibleState& state, RgbImage& image);

}  // namespace display::pictures
