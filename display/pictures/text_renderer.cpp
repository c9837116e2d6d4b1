#include "display/pictures/text_renderer.h"

#include <array>
#include <cstdint>

#include "display/pictures/dac_colour_8bit.h"

namespace display::pictures {
namespace {

// In line-graphics mode the VGA repeats the eighth pixel column in the ninth for the box-drawing
// codes C0 to DF, so that their lines join from cell to cell.
bool extends_into_ninth_column(std::uint8_t character) {
    return character >= 0xC0 && character <= 0xDF;
}

struct CellColours {
    Rgb foreground;
    Rgb background;
};

// Attribute bits 0-3 choose the foreground, 4-6 the background; bit 7 blinks the foreground
// (the VGA's start-up setting, which leaves only eight background colours).
CellColours cell_colours(std::uint8_t attribute, const std::array<Rgb, 16>& text_colours,
                         bool blink_on) {
    const Rgb background = text_colours[(attribute >> 4) & 0x07];
    const bool hidden = (attribute & 0x80) != 0 && !blink_on;
    return {hidden ? background : text_colours[attribute & 0x0F], background};
}

std::array<Rgb, 16> text_colours_of(const pc::VisibleState& state) {
    const auto dac = dac_to_rgb_table(state.dac);
    std::array<Rgb, 16> colours{};
    for (int n = 0; n < 16; ++n)
        colours[n] = dac[state.text_colour_to_dac[n]];
    return colours;
}

void draw_cell(RgbImage& image, int column, int row, std::uint8_t character,
               const CellColours& colours, Font8x16 font) {
    const int left = column * kCellWidth;
    const int top = row * kCellHeight;
    const bool ninth = extends_into_ninth_column(character);
    for (int line = 0; line < kCellHeight; ++line) {
        const std::uint8_t bits = font[character * kGlyphRows + line];
        Rgb* pixel = &image.at(left, top + line);
        for (int x = 0; x < 8; ++x) {
            pixel[x] = (bits & (0x80 >> x)) != 0 ? colours.foreground : colours.background;
        }
        pixel[8] = ninth && (bits & 0x01) != 0 ? colours.foreground : colours.background;
    }
}

// The cursor is drawn in the foreground colour of the cell it stands on, over the whole cell width.
void draw_cursor(RgbImage& image, const pc::VisibleState& state,
                 const std::array<Rgb, 16>& colours) {
    const int column = state.cursor_column - 1;
    const int row = state.cursor_row - 1;
    if (column < 0 || column >= pc::kTextColumns || row < 0 || row >= pc::kTextRows) return;
    const std::uint8_t attribute = state.text[(row * pc::kTextColumns + column) * 2 + 1];
    const Rgb colour = colours[attribute & 0x0F];
    for (int line = kCursorFirstLine; line <= kCursorLastLine; ++line) {
        Rgb* pixel = &image.at(column * kCellWidth, row * kCellHeight + line);
        for (int x = 0; x < kCellWidth; ++x)
            pixel[x] = colour;
    }
}

}  // namespace

void render_text(const pc::VisibleState& state, Font8x16 font, RgbImage& image) {
    image.reset(kTextImageWidth, kTextImageHeight);
    const auto colours = text_colours_of(state);
    for (int row = 0; row < pc::kTextRows; ++row) {
        for (int column = 0; column < pc::kTextColumns; ++column) {
            const int offset = (row * pc::kTextColumns + column) * 2;
            draw_cell(image, column, row, state.text[offset],
                      cell_colours(state.text[offset + 1], colours, state.blink_on), font);
        }
    }
    if (state.blink_on) draw_cursor(image, state, colours);
}

}  // namespace display::pictures
