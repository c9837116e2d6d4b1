#pragma once
// Enlarges (or shrinks) a picture by repeating whole pixels, so that the hard edges of a low
// resolution screen stay hard at any size.

#include "pc/display/rgb_image.h"

namespace pc::display {

// Makes `to` width x height pixels, each the pixel of `from` under its top-left corner. `to` keeps
// its storage between calls, so scaling frame after frame allocates only once.
void scale_nearest(const RgbImage& from, int width, int height, RgbImage& to);

}  // namespace pc::display
