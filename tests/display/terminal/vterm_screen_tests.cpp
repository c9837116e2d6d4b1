// The test terminal itself: that libvterm scrolls, fills and colours the way real terminals do
// for the sequences the terminal encoder relies on, and that cells read back as sent.

#include "vterm_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace display::testing {
namespace {

// Rows 1 to 4 get "abcdef", "ghijkl", "mnopqr", "stuvwx" in grey on black (PC colours 7 on 0).
void write_letters(VtermScreen& terminal) {
    terminal.feed("\x1b[37;40m\x1b[1;1Habcdef\x1b[2;1Hghijkl\x1b[3;1Hmnopqr\x1b[4;1Hstuvwx",
                  cells::CharacterSet::Utf8);
}

std::string row_text(const cells::CellScreen& screen, int row, int columns) {
    std::string text;
    for (int column = 1; column <= columns; ++column) {
        text += static_cast<char>(screen.at(column, row).character);
    }
    return text;
}

TEST(VtermScreen, ScrollsWithinTopBottomAndLeftRightMargins) {
    VtermScreen terminal(10, 5);
    write_letters(terminal);
    // Margins mode, rows 2-4, columns 2-4, scroll up one, regions reset; new cells in blue.
    terminal.feed("\x1b[?69h\x1b[2;4r\x1b[2;4s\x1b[44m\x1b[S\x1b[r\x1b[s",
                  cells::CharacterSet::Utf8);
    const cells::CellScreen cells = terminal.cells(cells::CellColours::Standard16);
    EXPECT_EQ(row_text(cells, 1, 6), "abcdef");
    EXPECT_EQ(row_text(cells, 2, 6), "gnopkl");
    EXPECT_EQ(row_text(cells, 3, 6), "mtuvqr");
    EXPECT_EQ(row_text(cells, 4, 6), "s   wx");
    EXPECT_EQ(cells.at(3, 4).background, 1u) << "new cells take the pen's background";
    EXPECT_EQ(cells.at(5, 4).background, 0u);
    EXPECT_EQ(terminal.cursor_column(), 1) << "resetting the region homes the cursor";
    EXPECT_EQ(terminal.cursor_row(), 1);
}

TEST(VtermScreen, ReadsColourNumbersWithBoldAndThePaletteSetByOsc4) {
    VtermScreen terminal(10, 5);
    // In ANSI order red is 1 and blue is 4; in PC order blue is 1 and red is 4.
    terminal.feed("\x1b[1;34;41mA\x1b[0;33;46mB\x1b]4;1;rgb:12/34/56;12;rgb:ab/cd/ef\x1b\\",
                  cells::CharacterSet::Utf8);
    cells::CellScreen cells = terminal.cells(cells::CellColours::Standard16);
    EXPECT_EQ(cells.at(1, 1), (cells::Cell{'A', 9, 4}));  // light blue on red
    EXPECT_EQ(cells.at(2, 1), (cells::Cell{'B', 6, 3}));  // brown on cyan
    EXPECT_EQ(cells.palette[4], 0x123456u);               // PC red is ANSI 1
    EXPECT_EQ(cells.palette[9], 0xABCDEFu);               // PC light blue is ANSI 12

    terminal.feed("\x1b]104\x1b\\", cells::CharacterSet::Utf8);
    EXPECT_EQ(terminal.cells(cells::CellColours::Standard16).palette,
              VtermScreen().cells(cells::CellColours::Standard16).palette);
}

TEST(VtermScreen, Cp437BytesReadBackAsTheirCodes) {
    VtermScreen terminal(10, 5);
    terminal.feed("\xB0\xC9\xDB\x80\x9F\xE1", cells::CharacterSet::Cp437);
    const cells::CellScreen cells = terminal.cells(cells::CellColours::Rgb24);
    EXPECT_EQ(row_text(cells, 1, 6), "\xB0\xC9\xDB\x80\x9F\xE1");
    EXPECT_EQ(terminal.cursor_column(), 7);
}

}  // namespace
}  // namespace display::testing
