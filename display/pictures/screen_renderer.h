#pragma once
// The screen as a person sees it, in whichever video mode the machine is in.

#include "pc/display/font_8x16.h"
#include "pc/display/rgb_image.h"
#include "pc/visible_state.h"

namespace pc::display {

void render_screen(const VisibleState& state, Font8x16 font, RgbImage& image);

}  // namespace pc::display
