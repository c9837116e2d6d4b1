#pragma once
// display/terminal/plain/: the PC's text screen as plain lines, for callers whose terminal takes
// nothing but ASCII text.
//
// Plain text has no cursor to move, so the screen is written as lines of what settles on it: each
// row's visible text (7-bit ASCII: a code page 437 picture drawn with its ASCII look-alikes, a cell
// whose colour shows as its background a blank) is written once it has stood unchanged for a
// moment, from column 1, without its trailing blanks and without column 80, so that a terminal that
// wraps as soon as its last column is written adds no empty line after it. A row that goes from one
// text to another before it settles is animated (a streaming window, a moving banner) and is passed
// over until the screen ends; a row is written once a screen, so that a fade does not write it
// again as it vanishes. A row that shows only after the screen's first frame is held until it
// leaves the screen and written then only if the colours held still since it settled: what a
// banner stopped after one pass leaves, as the screen waits and fades away, is no text. A screen
// ends when every row shows blank, or with a switch to graphics, which plain text cannot show and
// says so in one line; the next screen's lines follow an empty line. The bytes are printable ASCII
// and CR LF only. Everything kept is of fixed size.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/visible_state.h"

namespace display::terminal::plain {

// The line written where the program switches to graphics.
inline constexpr std::string_view kGraphicsLine =
    "[A graphics screen, not shown in plain text: press any key]";
// The columns of a row that are written: all but the last.
inline constexpr int kLineColumns = pc::kTextColumns - 1;
// How long a row's text stands unchanged before it is written.
inline constexpr std::uint64_t kSettleUs = 100'000;

class PlainTextScreen {
  public:
    // Appends the lines that the screen at this retrace settles.
    void take(const pc::VisibleState& state, std::string& out);
    // The end of the run: rows still settling are written as they stand, then `parting_line`
    // when it is not empty.
    void finish(const pc::VisibleState& state, std::string_view parting_line, std::string& out);

  private:
    struct RowText {
        std::array<char, pc::kTextColumns> characters{};
        std::uint8_t length = 0;  // up to the last visible character
        std::string_view view() const { return {characters.data(), length}; }
        friend bool operator==(const RowText& a, const RowText& b) { return a.view() == b.view(); }
    };
    struct Row {
        RowText text;
        std::uint64_t since_us = 0;  // the text stands unchanged since then
        std::uint64_t came_us = 0;   // the row last went from blank to a text then
        bool written = false;
        bool animated = false;
    };

    void take_rows(const pc::VisibleState& state, std::string& out);
    void note_colours(const pc::VisibleState& state);
    static bool pending(const Row& row);
    static bool settled(const Row& row, std::uint64_t now_us);
    bool is_late(const Row& row) const;
    bool late_row_stands(const Row& row) const;
    void write_late_row(Row& row, std::uint64_t now_us, std::string& out);
    void write_late_rows(std::uint64_t now_us, std::string& out);
    void end_screen();
    void write_line(std::string_view line, std::string& out);

    std::array<Row, pc::kTextRows> rows_{};
    std::array<pc::DacColour, pc::kDacEntries> colours_{};
    std::uint64_t colours_changed_us_ = 0;
    bool screen_began_ = false;  // the current screen has shown a text
    std::uint64_t screen_began_us_ = 0;
    bool screen_shown_ = false;  // a line of the current screen has been written
    bool anything_written_ = false;
    bool graphics_ = false;
};

}  // namespace display::terminal::plain
