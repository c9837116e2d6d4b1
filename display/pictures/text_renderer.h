#pragma once
// Draws the 80 x 25 colour text mode as the VGA shows it: 720 x 400 pixels, cells of 9 x 16.

#include "display/pictures/font_8x16.h"
#include "display/pictures/rgb_image.h"
#include "pc/visible_state.h"

namespace display::pictures {

inline constexpr int kCellWidth = 9;  // eight pixels of the shape and one of spacing
inline constexpr int kCellHeight = 16;
inline constexpr int kTextImageWidth = pc::kTextColumns * kCellWidth;  // 720
inline constexpr int kTextImageHeight = pc::kTextRows * kCellHeight;   // 400
// The VGA's start-up cursor for 16-line cells covers scan lines 14 and 15.
inline constexpr int kCursorFirstLine = 14;
inline constexpr int kCursorLastLine = 15;

void render_text(const pc::VisibleState& state, Font8x16 font, RgbImage& image);

}  // namespace display::pictures
