#include "display/window/window_icon.h"

namespace display::window {

pictures::RgbImage make_window_icon(pictures::Font8x16 font, std::uint8_t character) {
    constexpr pictures::Rgb kBlue{0, 0, 170};
    constexpr pictures::Rgb kYellow{255, 255, 85};
    // The 8 x 16 shape doubled both ways, in the middle of the square.
    constexpr int kLeft = (kIconSize - 16) / 2;
    pictures::RgbImage icon;
    icon.reset(kIconSize, kIconSize);
    for (int y = 0; y < kIconSize; ++y) {
        const std::uint8_t row = font[character * pictures::kGlyphRows + y / 2];
        for (int x = 0; x < kIconSize; ++x) {
            const int column = (x - kLeft) / 2;
            const bool ink = x >= kLeft && column < 8 && (row & (0x80 >> column)) != 0;
            icon.at(x, y) = ink ? kYellow : kBlue;
        }
    }
    return icon;
}

}  // namespace display::window
