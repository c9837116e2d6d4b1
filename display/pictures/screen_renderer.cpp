#include "pc/display/screen_renderer.h"

#include "pc/display/graphics_renderer.h"
#include "pc/display/text_renderer.h"

namespace pc::display {

void render_screen(const VisibleState& state, Font8x16 font, RgbImage& image) {
    switch (state.mode) {
        case VideoMode::Text80x25:
            render_text(state, font, image);
            return;
        case VideoMode::Graphics320x200:
            render_graphics(state, image);
            return;
    }
}

}  // namespace pc::display
