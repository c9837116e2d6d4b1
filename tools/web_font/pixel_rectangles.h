#pragma once
// A character's bitmap as the fewest upright rectangles of whole pixels that a simple sweep finds:
// each row's runs of set pixels, a run carried down while the rows below repeat it. The rectangles
// never overlap and together cover exactly the set pixels.

#include <cstdint>
#include <span>
#include <vector>

namespace web_font {

// Pixel columns left to right - 1 and rows top to bottom - 1 of the cell, row 0 the top one.
struct PixelRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const PixelRectangle&, const PixelRectangle&) = default;
};

// `rows` holds one byte a pixel row, the top row first, bit 7 the leftmost pixel.
std::vector<PixelRectangle> pixel_rectangles(std::span<const std::uint8_t> rows);

}  // namespace web_font
