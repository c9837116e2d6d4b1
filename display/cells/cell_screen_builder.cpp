/*
 * Turns one frame of the PC's visible state into a cell screen. Each build first refills colours_
 * for the current video mode, then makes the cells by looking colours up in it, so that order must
 * stay.
 */
#include "display/cells/cell_screen_builder.h"

namespace display::cells {

CellScreenBuilder::CellScreenBuilder(Font8x8 font, CellScreenOptions options)
    : options_(options), graphics_(font) {}

void CellScreenBuilder::build(const pc::VisibleState& state, CellScreen& screen) {
    screen.cursor_column = state.cursor_column;
    screen.cursor_row = state.cursor_row;
    if (state.mode == pc::VideoMode::Graphics320x200) {
        fill_graphics_colour_tables(state, options_, colours_);
        graphics_.build(state, colours_, screen);
        screen.cursor_visible = false;
    } else {
        // Refills only the first 16 entries; later ones may be left from a graphics frame, but
        // attribute bits cannot index that far.
        fill_text_colour_tables(state, options_, colours_);
        build_text(state, screen);
        // The cursor blinks in the same phase as blinking characters.
        screen.cursor_visible = state.blink_on;
    }
    screen.palette = colours_.palette;
}

// Attribute bits 0-3 choose the foreground, 4-6 the background; bit 7 blinks the foreground, which
// the off phase hides.
void CellScreenBuilder::build_text(const pc::VisibleState& state, CellScreen& screen) {
    for (int i = 0; i < kScreenCells; ++i) {
        const std::uint8_t character = state.text[i * 2];
        const std::uint8_t attribute = state.text[i * 2 + 1];
        const std::uint32_t background = colours_.background[(attribute >> 4) & 0x07];
        const bool hidden = (attribute & 0x80) != 0 && !state.blink_on;
        // Attribute 0x9E gives foreground 14 on background 1; in the off phase both are background
        // 1, which normalised turns into a blank.
        const std::uint32_t foreground =
            hidden ? background : colours_.foreground[attribute & 0x0F];
        screen.cells[i] = normalised({character, foreground, background});
    }
}

}  // namespace display::cells
