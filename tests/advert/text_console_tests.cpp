// The advert's text console on the emulated PC's text memory and video BIOS: writing with wrap and
// scroll, window bounds, cursor moves, text colours, clearing in both modes, and the start-up
// attribute.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "advert/text_console.h"
#include "advert_machine.h"

namespace advert {
namespace {

using testing::cell_offset;

class TextConsoleTest : public ::testing::Test {
  protected:
    // Every cell different, so that any move of a row shows: the character names the row, the
    // attribute the column.
    void fill_screen_with_pattern() {
        auto memory = machine.pc.text_memory();
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                memory[cell_offset(column, row)] = static_cast<std::uint8_t>('A' + row);
                memory[cell_offset(column, row) + 1] = static_cast<std::uint8_t>(column);
            }
        }
    }
    std::array<std::uint8_t, 4000> screen_memory() {
        std::array<std::uint8_t, 4000> copy;
        std::ranges::copy(machine.pc.text_memory(), copy.begin());
        return copy;
    }
    std::string text_at(int column, int row, int length) {
        std::string text;
        for (int i = 0; i < length; ++i)
            text += static_cast<char>(machine.pc.text_memory()[cell_offset(column + i, row)]);
        return text;
    }
    void expect_cursor_at(int column, int row) {
        EXPECT_EQ(console.cursor_column, column);
        EXPECT_EQ(console.cursor_row, row);
        const pc::BiosCursor hardware = machine.pc.cursor_position();
        EXPECT_EQ(hardware.column + 1, column) << "hardware cursor";
        EXPECT_EQ(hardware.row + 1, row) << "hardware cursor";
    }

    testing::AdvertMachine machine;
    TextConsole console;
};

struct WriteCase {
    const char* name;
    TextWindow window;
    int column, row;  // where the cursor is moved first, relative to the window
    const char* text;
    int written_column, written_row;  // screen cell of the first character
    int end_column, end_row;          // screen cell of the cursor afterwards
};

TEST_F(TextConsoleTest, WriteTextWrapsAtTheWindowsRightEdge) {
    const WriteCase cases[] = {
        {"whole screen, mid row", {1, 1, 80, 25}, 10, 3, "abc", 10, 3, 13, 3},
        {"whole screen, to the edge", {1, 1, 80, 25}, 78, 1, "abc", 78, 1, 1, 2},
        {"whole screen, past the edge", {1, 1, 80, 25}, 79, 1, "abcd", 79, 1, 3, 2},
        {"window, past the edge", {8, 6, 71, 15}, 63, 4, "xyz", 70, 9, 9, 10},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_window(machine.pc, console, c.window.left, c.window.top, c.window.right,
                   c.window.bottom);
        move_cursor(machine.pc, console, c.column, c.row);
        set_attribute(console, 0x1E);
        write_text(machine.pc, console, c.text);
        const std::string text = c.text;
        const int first_row_length =
            std::min<int>(text.size(), c.window.right - c.written_column + 1);
        EXPECT_EQ(text_at(c.written_column, c.written_row, first_row_length),
                  text.substr(0, first_row_length));
        if (first_row_length < static_cast<int>(text.size())) {
            EXPECT_EQ(text_at(c.window.left, c.written_row + 1, text.size() - first_row_length),
                      text.substr(first_row_length));
        }
        EXPECT_EQ(machine.pc.text_memory()[cell_offset(c.written_column, c.written_row) + 1], 0x1E);
        expect_cursor_at(c.end_column, c.end_row);
    }
}

struct ScrollCase {
    const char* name;
    TextWindow window;
    bool new_line;  // a new line at the window's bottom row instead of writing its last cell
};

TEST_F(TextConsoleTest, PassingTheBottomRowScrollsTheWindowOnly) {
    const ScrollCase cases[] = {
        {"write, whole screen", {1, 1, 80, 25}, false},
        {"write, window", {8, 6, 71, 15}, false},
        {"new line, window", {8, 6, 71, 15}, true},
        {"write, one-cell window", {40, 12, 40, 12}, false},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        fill_screen_with_pattern();
        const TextWindow w = c.window;
        set_window(machine.pc, console, w.left, w.top, w.right, w.bottom);
        set_attribute(console, 0x4F);
        move_cursor(machine.pc, console, w.right - w.left + 1, w.bottom - w.top + 1);
        auto expected = screen_memory();
        // The character lands in the window's last cell, then the window's rows move up by one
        // and its bottom row is blanked in the current attribute.
        if (!c.new_line) expected[cell_offset(w.right, w.bottom)] = '*';
        if (!c.new_line) expected[cell_offset(w.right, w.bottom) + 1] = 0x4F;
        for (int row = w.top; row <= w.bottom; ++row) {
            for (int column = w.left; column <= w.right; ++column) {
                const bool bottom = row == w.bottom;
                expected[cell_offset(column, row)] =
                    bottom ? ' ' : expected[cell_offset(column, row + 1)];
                expected[cell_offset(column, row) + 1] =
                    bottom ? 0x4F : expected[cell_offset(column, row + 1) + 1];
            }
        }

        if (c.new_line) {
            new_line(machine.pc, console);
        } else {
            write_text(machine.pc, console, "*");
        }

        EXPECT_EQ(testing::differing_cells(screen_memory(), expected), "");
        expect_cursor_at(w.left, w.bottom);
    }
}

TEST_F(TextConsoleTest, NewLineGoesToTheFirstColumnOfTheNextRow) {
    set_window(machine.pc, console, 8, 6, 71, 15);
    move_cursor(machine.pc, console, 30, 2);
    new_line(machine.pc, console);
    expect_cursor_at(8, 8);
}

TEST_F(TextConsoleTest, InvalidWindowsAreIgnored) {
    set_window(machine.pc, console, 8, 6, 71, 15);
    move_cursor(machine.pc, console, 5, 5);
    const int invalid[][4] = {
        {0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25},  {1, 1, 80, 26},
        {9, 1, 8, 25},  {1, 9, 80, 8},  {-1, 1, 80, 25},
    };
    for (const auto& w : invalid) {
        set_window(machine.pc, console, w[0], w[1], w[2], w[3]);
        EXPECT_EQ(console.window.left, 8);
        EXPECT_EQ(console.window.top, 6);
        EXPECT_EQ(console.window.right, 71);
        EXPECT_EQ(console.window.bottom, 15);
        expect_cursor_at(12, 10);
    }
    set_window(machine.pc, console, 1, 1, 80, 25);
    expect_cursor_at(1, 1);
}

TEST_F(TextConsoleTest, MovesOutsideTheWindowAreIgnored) {
    set_window(machine.pc, console, 8, 6, 71, 15);  // 64 x 10 cells
    move_cursor(machine.pc, console, 3, 4);
    const int outside[][2] = {{0, 1}, {1, 0}, {65, 1}, {1, 11}, {-3, 2}, {200, 200}};
    for (const auto& move : outside) {
        move_cursor(machine.pc, console, move[0], move[1]);
        expect_cursor_at(10, 9);
    }
    move_cursor(machine.pc, console, 64, 10);
    expect_cursor_at(71, 15);
    move_cursor(machine.pc, console, 1, 1);
    expect_cursor_at(8, 6);
}

TEST_F(TextConsoleTest, TextColourSetsForegroundAndBlinkAndKeepsTheBackground) {
    struct Case {
        std::uint8_t before, n, after;
    };
    const Case cases[] = {
        {0x07, 140, 0x8C},                                      // light red with blink
        {0x17, 4, 0x14},   {0x17, 140, 0x9C}, {0x9C, 2, 0x12},  // blink cleared
        {0x70, 15, 0x7F},  {0x30, 16, 0xB0},                    // 16: black with blink
        {0x00, 31, 0x8F},  {0x07, 255, 0x8F},
    };
    for (const Case& c : cases) {
        set_attribute(console, c.before);
        set_text_colour(console, c.n);
        EXPECT_EQ(console.attribute, c.after) << "colour " << int{c.n} << " on " << int{c.before};
    }
}

TEST_F(TextConsoleTest, ClearInTextModeBlanksTheWindowOnly) {
    fill_screen_with_pattern();
    auto expected = screen_memory();
    for (int row = 6; row <= 15; ++row) {
        for (int column = 8; column <= 71; ++column) {
            expected[cell_offset(column, row)] = ' ';
            expected[cell_offset(column, row) + 1] = 0x1E;
        }
    }
    set_window(machine.pc, console, 8, 6, 71, 15);
    move_cursor(machine.pc, console, 20, 5);
    set_attribute(console, 0x1E);
    clear_screen(machine.pc, console);
    EXPECT_EQ(testing::differing_cells(screen_memory(), expected), "");
    expect_cursor_at(8, 6);
}

TEST_F(TextConsoleTest, ClearInMode13FillsTheWholeScreenWithTheAttribute) {
    machine.pc.set_video_mode(pc::VideoMode::Graphics320x200);
    set_window(machine.pc, console, 8, 6, 71, 15);
    set_attribute(console, 0x07);
    clear_screen(machine.pc, console);
    const auto graphics = machine.pc.graphics_memory();
    EXPECT_EQ(std::ranges::count(graphics, 0x07), 320 * 200);
}

TEST_F(TextConsoleTest, StartUpAttributeIsTheCellUnderTheCursorWithoutBlink) {
    machine.pc.set_cursor_position({4, 2});
    machine.pc.text_memory()[cell_offset(5, 3) + 1] = 0x9E;
    start_console(machine.pc, console);
    EXPECT_EQ(console.startup_attribute, 0x1E);
    EXPECT_EQ(console.attribute, 0x1E);
    expect_cursor_at(5, 3);
}

TEST_F(TextConsoleTest, StartedInGraphicsModeTheConsoleGetsTheTextMode) {
    machine.pc.set_video_mode(pc::VideoMode::Graphics320x200);
    start_console(machine.pc, console);
    EXPECT_EQ(machine.pc.video_mode(), pc::VideoMode::Text80x25);
    EXPECT_EQ(console.startup_attribute, 0x07);
}

TEST_F(TextConsoleTest, RestoringTheStartUpModeResetsWindowAndAttribute) {
    machine.pc.text_memory()[1] = 0x1F;
    start_console(machine.pc, console);
    machine.pc.set_video_mode(pc::VideoMode::Graphics320x200);
    set_window(machine.pc, console, 8, 6, 71, 15);
    set_attribute(console, 0x07);
    restore_startup_mode(machine.pc, console);
    EXPECT_EQ(machine.pc.video_mode(), pc::VideoMode::Text80x25);
    EXPECT_EQ(console.window.left, 1);
    EXPECT_EQ(console.window.top, 1);
    EXPECT_EQ(console.window.right, 80);
    EXPECT_EQ(console.window.bottom, 25);
    EXPECT_EQ(console.attribute, 0x1F);
    expect_cursor_at(1, 1);
}

}  // namespace
}  // namespace advert
