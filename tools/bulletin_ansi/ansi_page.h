#pragma once
// A page of ANSI art as a BBS caller's terminal draws it: the cells that a code page 437 stream
// with ANSI colour leaves on an 80-column screen that grows downwards, never scrolling away.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "tools/bulletin_ansi/ansi_reader.h"

namespace bulletin_ansi {

inline constexpr int kColumns = 80;
// Rows of a page: more than any bulletin has, so that a hostile file cannot grow it without end.
inline constexpr int kMaxRows = 1000;
inline constexpr std::size_t kMaxWaits = kMaxRows;

struct PageCell {
    std::uint8_t character = ' ';  // code page 437
    std::uint8_t foreground = 7;   // PC colour number, 0 to 15
    std::uint8_t background = 0;   // 0 to 7
    bool blink = false;
    friend bool operator==(const PageCell&, const PageCell&) = default;
};

using PageRow = std::array<PageCell, kColumns>;

// Where the cursor stood, from 0.
struct PagePosition {
    int row = 0;
    int column = 0;
    friend bool operator==(const PagePosition&, const PagePosition&) = default;
};

struct AnsiPage {
    std::vector<PageRow> rows;
    // Where the BBS's code to wait for Enter stood, in the order the file gives them (the first
    // kMaxWaits of them).
    std::vector<PagePosition> waits_for_enter;
};

// Draws from the top-left cell in light grey on black, piece by piece as the reader gives them
// (ansi_reader.h): the characters, CR, LF, BS, the SGR colours and attributes, cursor moves and
// positions, erasing the screen and the line. Sequences it does not know move nothing, and nor do
// those with a private marker (modes such as ?7h).
//
// The page has kMaxRows rows. Past its last one, a line feed or a wrap stays on that row; or, for
// a drawer given `scrolled_off`, the page scrolls as a terminal of kMaxRows rows would: its top
// half goes to `scrolled_off`, rows and waits, and moves and positions count from the new top.
class PageDrawer {
  public:
    using ScrolledOff = std::function<void(const AnsiPage& rows)>;

    PageDrawer() = default;
    explicit PageDrawer(ScrolledOff scrolled_off) : scrolled_off_(std::move(scrolled_off)) {}

    void draw(const Piece& piece);
    AnsiPage take_page() { return std::move(page_); }

  private:
    struct Pen {
        std::uint8_t foreground = 7;
        std::uint8_t background = 0;
        bool bold = false;
        bool blink = false;
        bool reverse = false;
    };

    void put(std::uint8_t character);
    void apply(const ControlSequence& sequence);
    void select_graphic_rendition(const ControlSequence& sequence);
    void move_columns(int by);
    void move_to_row(int row);
    void next_row();  // a line feed, or a wrap
    void scroll_off(int rows);
    void position(int row, int column);
    void erase_screen();
    void erase_line_from_cursor();
    PageCell& cell_at(int row, int column);

    ScrolledOff scrolled_off_;
    AnsiPage page_;
    Pen pen_;
    int row_ = 0;
    int column_ = 0;
};

// Whether the page acts on a sequence: the colours, the cursor's moves and positions, erasing.
bool draws_on_page(const ControlSequence& sequence);

// The whole of `ansi` drawn.
AnsiPage read_page(std::string_view ansi);
// Its cells only.
std::vector<PageRow> draw_ansi(std::string_view ansi);

}  // namespace bulletin_ansi
