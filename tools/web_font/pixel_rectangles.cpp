#include "tools/web_font/pixel_rectangles.h"

namespace web_font {
namespace {

constexpr int kRowPixels = 8;

bool pixel_set(std::uint8_t row, int column) {
    return (row >> (kRowPixels - 1 - column) & 1) != 0;
}

}  // namespace

std::vector<PixelRectangle> pixel_rectangles(std::span<const std::uint8_t> rows) {
    std::vector<PixelRectangle> rectangles;
    for (int top = 0; top < static_cast<int>(rows.size()); ++top) {
        for (int left = 0; left < kRowPixels;) {
            if (!pixel_set(rows[top], left)) {
                ++left;
                continue;
            }
            int right = left;
            while (right < kRowPixels && pixel_set(rows[top], right))
                ++right;
            // The run goes into the rectangle that ends just above it with the same columns.
            bool carried = false;
            for (PixelRectangle& above : rectangles) {
                if (above.bottom == top && above.left == left && above.right == right) {
                    above.bottom = top + 1;
                    carried = true;
                    break;
                }
            }
            if (!carried) rectangles.push_back({left, top, right, top + 1});
            left = right;
        }
    }
    return rectangles;
}

}  // namespace web_font
