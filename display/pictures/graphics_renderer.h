#pragma once
// Draws video mode 0x13 as 320 x 200 pixels, each byte of its memory a DAC entry.

#include "pc/display/rgb_image.h"
#include "pc/visible_state.h"

namespace pc::display {

void render_graphics(const VisibleState& state, RgbImage& image);

}  // namespace pc::display
