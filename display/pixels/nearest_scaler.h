#pragma once
// Enlarges (or shrinks) a picture by repeating whole pixels, so that the hard edges of a low
// resolution screen stay hard at any size.

#include "display/pictures/rgb_image.h"

namespace display::pixels {

// Makes `to` width x height pixels, each the pixel of `from` under its top-left corner. `to` keeps
// its storage between calls, so scaling frame after frame allocates only once.
void scale_nearest(const pictures::RgbImage& from, int width, int height, pictures::RgbImage& to);

}  // namespace display::pixels
