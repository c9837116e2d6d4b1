#pragma once
// The screen as a person sees it, in whichever video mode the machine is in.

#include "display/pictures/font_8x16.h"
#include "display/pictures/rgb_image.h"
#include "pc/visible_state.h"

namespace display::pictures {

void render_screen(const pc::VisibleState& state, Font8x16 font, RgbImage& image);

}  // namespace display::pictures
