#include "display/pictures/graphics_renderer.h"

#include "display/pictures/dac_colour_8bit.h"

namespace display::pictures {

void render_graphics(const pc::VisibleState& state, RgbImage& image) {
    image.reset(pc::kGraphicsWidth, pc::kGraphicsHeight);
    const auto dac = dac_to_rgb_table(state.dac);
    for (int y = 0; y < pc::kGraphicsHeight; ++y) {
        for (int x = 0; x < pc::kGraphicsWidth; ++x) {
            image.at(x, y) = dac[state.graphics[y * pc::kGraphicsWidth + x]];
        }
    }
}

}  // namespace display::pictures
