#pragma once
// display/cells/: the screen as character cells, shared by every character display.
//
// The PC's screen as a character terminal can show it: 80 x 25 cells, each a code page 437
// character with a foreground and a background colour, the cursor, and the colours that the 16 PC
// colour numbers stand for. It knows nothing of the bytes that draw it on a terminal: the terminal
// encoder turns the screen a terminal shows into the next one.

#include <array>
#include <cstdint>

#include "pc/visible_state.h"

namespace display::cells {

// How the colours of cells are given.
enum class CellColours : std::uint8_t {
    Rgb24,       // 0xRRGGBB
    Standard16,  // PC colour numbers, 0 black, 1 blue ... 7 light grey, 8 dark grey ... 15 white
};

struct Cell {
    std::uint8_t character = ' ';  // code page 437
    std::uint32_t foreground = 0;
    std::uint32_t background = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

inline constexpr int kScreenCells = pc::kTextColumns * pc::kTextRows;

// A cell that shows no shape (a blank, code 0 or 255, or a foreground equal to its background)
// is kept as a blank whose foreground equals its background, so that screens that look the same
// compare equal.
inline constexpr bool shows_no_shape(const Cell& cell) {
    return cell.character == ' ' || cell.character == 0 || cell.character == 0xFF ||
           cell.foreground == cell.background;
}
inline constexpr Cell normalised(Cell cell) {
    if (shows_no_shape(cell)) return Cell{' ', cell.background, cell.background};
    return cell;
}

struct CellScreen {
    std::array<Cell, kScreenCells> cells{};
    // What PC colour number n shows, as 0xRRGGBB, for screens in Standard16 colours.
    std::array<std::uint32_t, 16> palette{};
    std::uint8_t cursor_column = 1;  // from 1
    std::uint8_t cursor_row = 1;     // from 1
    bool cursor_visible = false;

    // Column and row from 1.
    Cell& at(int column, int row) { return cells[(row - 1) * pc::kTextColumns + (column - 1)]; }
    const Cell& at(int column, int row) const {
        return cells[(row - 1) * pc::kTextColumns + (column - 1)];
    }
    friend bool operator==(const CellScreen&, const CellScreen&) = default;
};

}  // namespace display::cells
