#pragma once
// Finds the wave scroller in a screenshot of a terminal: which of its frames the screen shows, at
// what scale and where, and how many of that frame's pixels are there in their colours. A terminal
// that shows the scroller as letters of its own font, or not at all, matches no frame well.

#include <span>
#include <string>
#include <vector>

#include "display/pictures/rgb_image.h"

namespace advert::testing {

struct ScrollerMatch {
    int frame = -1;               // the best matching frame, -1 when nothing lit was found
    double lit_share = 0;         // of the frame's lit pixels, those shown in their colour
    double picture_share = 0;     // of all its pixels, those shown in their colour
    std::string account() const;  // the figures, for a failure message
};

// The frames of the scroller from its first: frame k is the screen after k + 1 frames drawn, in
// the default palette of mode 0x13.
std::vector<display::pictures::RgbImage> scroller_frames(int count);

// The frame of `frames` that `shot` shows best. The picture's place and scale come from the
// lit pixels' extent in the shot and in the frame; lines one pixel thin (window borders) are not
// taken for lit pixels.
ScrollerMatch match_scroller(const display::pictures::RgbImage& shot,
                             std::span<const display::pictures::RgbImage> frames);

}  // namespace advert::testing
