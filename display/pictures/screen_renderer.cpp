#include "display/pictures/screen_renderer.h"

#include "display/pictures/graphics_renderer.h"
#include "display/pictures/text_renderer.h"

namespace display::pictures {

void render_screen(const pc::VisibleState& state, Font8x16 font, RgbImage& image) {
    switch (state.mode) {
        case pc::VideoMode::Text80x25:
            render_text(state, font, image);
            return;
        case pc::VideoMode::Graphics320x200:
            render_graphics(state, image);
            return;
    }
}

}  // namespace display::pictures
