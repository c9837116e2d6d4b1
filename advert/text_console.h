#pragma once
// The advert's text console: an 80 x 25 colour text screen with a current window, a cursor and a
// current attribute, written through the PC's text memory and the video BIOS. Positions are
// (column, row) from 1 at the window's top-left cell; the hardware cursor follows the console's
// cursor.

#include <cstdint>
#include <string_view>

namespace pc {
class Machine;
}

namespace advert {

struct TextWindow {
    std::uint8_t left = 1, top = 1, right = 80, bottom = 25;  // screen cells, from 1, inclusive
};

struct TextConsole {
    TextWindow window;
    std::uint8_t cursor_column = 1;  // screen column, from 1
    std::uint8_t cursor_row = 1;     // screen row, from 1
    std::uint8_t attribute = 0x07;
    std::uint8_t startup_attribute = 0x07;  // the cell under the cursor at start, blink cleared
};

// Takes over the screen as the program finds it: a program started in a graphics mode first gets
// the colour text mode. The window is the whole screen and the cursor stays where it is.
void start_console(pc::Machine& pc, TextConsole& console);

// Ignored unless 1 <= left <= right <= 80 and 1 <= top <= bottom <= 25. Puts the cursor at the
// window's top-left cell.
void set_window(pc::Machine& pc, TextConsole& console, int left, int top, int right, int bottom);

// Fills the window with blanks in the current attribute, or in mode 0x13 the whole screen with the
// attribute's value, and puts the cursor at the window's top-left cell.
void clear_screen(pc::Machine& pc, TextConsole& console);

// Relative to the window; ignored when outside it.
void move_cursor(pc::Machine& pc, TextConsole& console, int column, int row);

// The foreground becomes colour_number mod 16, the background stays; a colour number of 16 or
// more sets blink, a smaller one clears it.
void set_text_colour(TextConsole& console, std::uint8_t colour_number);

void set_attribute(TextConsole& console, std::uint8_t attribute);

// Each character goes to the cursor cell in the current attribute; the cursor wraps to the next row
// of the window and the window scrolls up when the cursor passes its bottom row.
void write_text(pc::Machine& pc, TextConsole& console, std::string_view text);

void new_line(pc::Machine& pc, TextConsole& console);

// Back to the text mode in use at start through the video BIOS: the screen is cleared, the window
// becomes the whole screen and the attribute the start-up attribute.
void restore_startup_mode(pc::Machine& pc, TextConsole& console);

}  // namespace advert
