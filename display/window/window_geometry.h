#pragma once
// Where the window puts the screen's picture. The renderers give 720 x 400 for text and 320 x 200
// for mode 0x13; the window shows them as a picture of a fixed shape at one scale (720 x 400 and
// 640 x 400 with square pixels, 720 x 540 and 640 x 480 at 4:3), enlarged by a whole number and
// centred. Every step is nearest neighbour: the 4:3 shape repeats whole rows, the rest repeats
// whole pixels, so each window pixel shows exactly one pixel of the rendered screen.

#include "display/pictures/rgb_image.h"
#include "display/window/window_settings.h"
#include "pc/visible_state.h"

namespace display::window {

struct PictureShape {
    int source_width = 0;  // the rendered screen
    int source_height = 0;
    int picture_width = 0;  // the picture at scale 1
    int picture_height = 0;
    friend bool operator==(const PictureShape&, const PictureShape&) = default;
};

PictureShape picture_shape(pc::VideoMode mode, Aspect aspect);
// The shape the window is made for: the largest of the two modes.
PictureShape window_shape(Aspect aspect);

// The rendered row that picture row `row` (at scale 1) shows.
int source_row(const PictureShape& shape, int row);

struct Placement {
    int x = 0;  // may be negative: a window smaller than the picture shows its middle
    int y = 0;
    int width = 0;
    int height = 0;
    int scale = 1;
    friend bool operator==(const Placement&, const Placement&) = default;
};

// The largest whole scale (at least 1) at which the picture fits into width x height.
int fitting_scale(const PictureShape& shape, int width, int height);
// The picture at that scale, centred in an output of width x height.
Placement place_picture(const PictureShape& shape, int width, int height);

// The rendered screen with its rows repeated to the picture's height (columns left as they are).
void repeat_rows(const pictures::RgbImage& source, const PictureShape& shape,
                 pictures::RgbImage& out);

}  // namespace display::window
