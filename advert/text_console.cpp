#include "advert/text_console.h"

#include <algorithm>

#include "pc/machine.h"

namespace advert {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t kBackgroundBits = 0x70;

constexpr std::size_t cell_offset(int column, int row) {
    return static_cast<std::size_t>(((row - 1) * kColumns + (column - 1)) * 2);
}

void update_hardware_cursor(pc::Machine& pc, const TextConsole& console) {
    pc.set_cursor_position({static_cast<std::uint8_t>(console.cursor_column - 1),
                            static_cast<std::uint8_t>(console.cursor_row - 1)});
}

void put_cursor_home(pc::Machine& pc, TextConsole& console) {
    console.cursor_column = console.window.left;
    console.cursor_row = console.window.top;
    update_hardware_cursor(pc, console);
}

void blank_row(pc::Machine& pc, const TextConsole& console, int row) {
    auto memory = pc.text_memory();
    for (int column = console.window.left; column <= console.window.right; ++column) {
        memory[cell_offset(column, row)] = kBlank;
        memory[cell_offset(column, row) + 1] = console.attribute;
    }
}

// Moves the window's rows up by one and blanks its bottom row.
void scroll_window_up(pc::Machine& pc, const TextConsole& console) {
    auto memory = pc.text_memory();
    const TextWindow& w = console.window;
    const std::size_t row_bytes = static_cast<std::size_t>(w.right - w.left + 1) * 2;
    for (int row = w.top; row < w.bottom; ++row) {
        const auto from = memory.begin() + cell_offset(w.left, row + 1);
        std::copy(from, from + row_bytes, memory.begin() + cell_offset(w.left, row));
    }
    blank_row(pc, console, w.bottom);
}

// The cursor to the first column of the next row, scrolling when it passes the bottom row.
void advance_row(pc::Machine& pc, TextConsole& console) {
    console.cursor_column = console.window.left;
    if (console.cursor_row < console.window.bottom) {
        ++console.cursor_row;
    } else {
        scroll_window_up(pc, console);
    }
}

}  // namespace

void start_console(pc::Machine& pc, TextConsole& console) {
    if (pc.video_mode() != pc::VideoMode::Text80x25) pc.set_video_mode(pc::VideoMode::Text80x25);
    const pc::BiosCursor cursor = pc.cursor_position();
    console.window = TextWindow{};
    console.cursor_column = static_cast<std::uint8_t>(std::min(cursor.column + 1, kColumns));
    console.cursor_row = static_cast<std::uint8_t>(std::min(cursor.row + 1, kRows));
    const std::uint8_t under_cursor =
        pc.text_memory()[cell_offset(console.cursor_column, console.cursor_row) + 1];
    console.startup_attribute = under_cursor & ~kBlinkBit;
    console.attribute = console.startup_attribute;
}

void set_window(pc::Machine& pc, TextConsole& console, int left, int top, int right, int bottom) {
    if (left < 1 || left > right || right > kColumns) return;
    if (top < 1 || top > bottom || bottom > kRows) return;
    console.window = {static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(top),
                      static_cast<std::uint8_t>(right), static_cast<std::uint8_t>(bottom)};
    put_cursor_home(pc, console);
}

void clear_screen(pc::Machine& pc, TextConsole& console) {
    if (pc.video_mode() == pc::VideoMode::Graphics320x200) {
        std::ranges::fill(pc.graphics_memory(), console.attribute);
    } else {
        for (int row = console.window.top; row <= console.window.bottom; ++row) {
            blank_row(pc, console, row);
        }
    }
    put_cursor_home(pc, console);
}

void move_cursor(pc::Machine& pc, TextConsole& console, int column, int row) {
    const int width = console.window.right - console.window.left + 1;
    const int height = console.window.bottom - console.window.top + 1;
    if (column < 1 || column > width || row < 1 || row > height) return;
    console.cursor_column = static_cast<std::uint8_t>(console.window.left + column - 1);
    console.cursor_row = static_cast<std::uint8_t>(console.window.top + row - 1);
    update_hardware_cursor(pc, console);
}

void set_text_colour(TextConsole& console, std::uint8_t colour_number) {
    const std::uint8_t blink = colour_number >= 16 ? kBlinkBit : 0;
    console.attribute = static_cast<std::uint8_t>((console.attribute & kBackgroundBits) |
                                                  (colour_number % 16) | blink);
}

void set_attribute(TextConsole& console, std::uint8_t attribute) {
    console.attribute = attribute;
}

void write_text(pc::Machine& pc, TextConsole& console, std::string_view text) {
    for (const char c : text) {
        auto memory = pc.text_memory();
        const std::size_t offset = cell_offset(console.cursor_column, console.cursor_row);
        memory[offset] = static_cast<std::uint8_t>(c);
        memory[offset + 1] = console.attribute;
        if (console.cursor_column < console.window.right) {
            ++console.cursor_column;
        } else {
            advance_row(pc, console);
        }
    }
    update_hardware_cursor(pc, console);
}

void new_line(pc::Machine& pc, TextConsole& console) {
    advance_row(pc, console);
    update_hardware_cursor(pc, console);
}

void restore_startup_mode(pc::Machine& pc, TextConsole& console) {
    pc.set_video_mode(pc::VideoMode::Text80x25);
    console.window = TextWindow{};
    console.attribute = console.startup_attribute;
    put_cursor_home(pc, console);
}

}  // namespace advert
