#pragma once
// Hand-made machine states and fonts for the display tests.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/pictures/font_8x16.h"
#include "display/pictures/rgb_image.h"
#include "pc/visible_state.h"

namespace display::testing {

// The attribute controller's start-up mapping of the 16 text colours to DAC entries.
inline constexpr std::array<std::uint8_t, 16> kStandardTextColourToDac = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// A font in which every row of every shape is the same byte.
inline std::array<std::uint8_t, pictures::kFont8x16Bytes> uniform_font(std::uint8_t row) {
    std::array<std::uint8_t, pictures::kFont8x16Bytes> font{};
    font.fill(row);
    return font;
}

// A text screen of blanks in attribute 0, with DAC entry n holding (n mod 64) in all three
// components and the standard attribute mapping.
inline pc::VisibleState blank_text_screen() {
    pc::VisibleState state;
    state.mode = pc::VideoMode::Text80x25;
    for (int n = 0; n < pc::kDacEntries; ++n) {
        const auto level = static_cast<std::uint8_t>(n % 64);
        state.dac[n] = pc::DacColour{level, level, level};
    }
    state.text_colour_to_dac = kStandardTextColourToDac;
    state.cursor_column = 80;  // out of the way of the cells under test
    state.cursor_row = 25;
    return state;
}

inline void put_cell(pc::VisibleState& state, int column, int row, std::uint8_t character,
                     std::uint8_t attribute) {
    const int offset = ((row - 1) * pc::kTextColumns + (column - 1)) * 2;
    state.text[offset] = character;
    state.text[offset + 1] = attribute;
}

// One text cell as 16 lines of 9 characters: 'F' where the pixel has colour `foreground`, 'b'
// where it has `background`, '?' elsewhere.
inline std::vector<std::string> cell_picture(const pictures::RgbImage& image, int column, int row,
                                             pictures::Rgb foreground, pictures::Rgb background) {
    std::vector<std::string> lines;
    for (int y = 0; y < 16; ++y) {
        std::string line;
        for (int x = 0; x < 9; ++x) {
            const pictures::Rgb pixel = image.at((column - 1) * 9 + x, (row - 1) * 16 + y);
            line += pixel == foreground ? 'F' : pixel == background ? 'b' : '?';
        }
        lines.push_back(line);
    }
    return lines;
}

inline std::vector<std::string> repeated_lines(const std::string& line, int count) {
    return std::vector<std::string>(count, line);
}

}  // namespace display::testing
