#include "pc/display/graphics_renderer.h"

#include "pc/display/dac_colour_8bit.h"

namespace pc::display {

void render_graphics(const VisibleState& state, RgbImage& image) {
    image.reset(kGraphicsWidth, kGraphicsHeight);
    const auto dac = dac_to_rgb_table(state.dac);
    for (int y = 0; y < kGraphicsHeight; ++y) {
        for (int x = 0; x < kGraphicsWidth; ++x) {
            image.at(x, y) = dac[state.graphics[y * kGraphicsWidth + x]];
        }
    }
}

}  // namespace pc::display
