#include "display/terminal/output/terminal_encoder.h"

#include <algorithm>
#include <utility>

#include "display/terminal/output/cursor_moves.h"
#include "display/terminal/output/short_bytes.h"
#include "display/terminal/output/terminal_pen.h"
#include "display/terminal/output/terminal_reset.h"

namespace display::terminal::output {
namespace {

constexpr std::size_t kFrameBytesReserved = 1 << 16;
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kMarginsModeOn = "\x1b[?69h";
constexpr std::string_view kResetMargins = "\x1b[s";  // DECSLRM while the margins mode is on
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";

// A cell that no screen holds, so that every cell differs from it.
constexpr cells::Cell kUnknownCell{0, 0xFFFFFFFF, 0xFFFFFFFF};

// The terminal's colour index of PC colour number n.
int palette_index(int pc_colour) {
    return pc_colour < 8 ? kAnsiIndexOfPcColour[pc_colour]
                         : 8 + kAnsiIndexOfPcColour[pc_colour - 8];
}

void put_scroll(const VerticalScroll& scroll, bool with_margins, std::string& out) {
    ShortBytes bytes;
    bytes.put(kCsi);
    bytes.put_number(scroll.top);
    bytes.put(';');
    bytes.put_number(scroll.bottom);
    bytes.put('r');
    if (with_margins) {
        bytes.put(kCsi);
        bytes.put_number(scroll.left);
        bytes.put(';');
        bytes.put_number(scroll.right);
        bytes.put('s');
    }
    bytes.put(kCsi);
    if (scroll.shift != 1) bytes.put_number(scroll.shift);
    bytes.put('S');
    bytes.put(kResetScrollRegion);
    if (with_margins) bytes.put(kResetMargins);
    out += bytes.view();
}

// The background most of the blanks in the rows a scroll brings in have: terminals fill them
// with the pen's background.
std::uint32_t incoming_background(const VerticalScroll& scroll, const cells::CellScreen& next,
                                  const TerminalPen& pen) {
    struct Count {
        std::uint32_t background = 0;
        int count = 0;
    };
    std::array<Count, 8> counts{};
    int used = 0;
    for (int row = scroll.bottom - scroll.shift + 1; row <= scroll.bottom; ++row) {
        for (int column = scroll.left; column <= scroll.right; ++column) {
            const cells::Cell& cell = next.at(column, row);
            if (cell.character != ' ' || cell.foreground != cell.background) continue;
            auto* found = std::find_if(counts.begin(), counts.begin() + used, [&](const Count& c) {
                return c.background == cell.background;
            });
            if (found == counts.begin() + used) {
                if (used == static_cast<int>(counts.size())) continue;
                *found = Count{cell.background, 0};
                ++used;
            }
            ++found->count;
        }
    }
    if (used == 0) {
        return pen.background_known ? pen.background
                                    : next.at(scroll.left, scroll.bottom).background;
    }
    return std::max_element(counts.begin(), counts.begin() + used,
                            [](const Count& a, const Count& b) { return a.count < b.count; })
        ->background;
}

}  // namespace

TerminalEncoder::TerminalEncoder(TerminalFeatures features)
    : features_(features), painter_(features, PaintArea{}) {
    frame_.reserve(kFrameBytesReserved);
    cells_.reserve(kFrameBytesReserved);
    candidate_.reserve(kFrameBytesReserved);
}

void TerminalEncoder::set_size(int columns, int rows) {
    if (columns == columns_ && rows == rows_) return;
    columns_ = std::max(columns, 0);
    rows_ = std::max(rows, 0);
    painter_.set_area(paint_area());
    shown_known_ = false;
}

void TerminalEncoder::forget_shown() {
    shown_known_ = false;
}

PaintArea TerminalEncoder::paint_area() const {
    return PaintArea{.columns = std::min(columns_, pc::kTextColumns),
                     .rows = std::min(rows_, pc::kTextRows),
                     .terminal_columns = columns_};
}

void TerminalEncoder::encode(const cells::CellScreen& next, std::string& out) {
    frame_.clear();
    if (!shown_known_) set_up_terminal();
    send_palette_changes(next);
    draw_cells(next);
    place_cursor(next);
    shown_ = next;
    out += frame_;
}

void TerminalEncoder::set_up_terminal() {
    frame_ += kHideCursor;
    cursor_shown_ = false;
    if (features_.scroll_region) frame_ += kResetScrollRegion;
    if (features_.left_right_margins) frame_ += kMarginsModeOn;
    frame_ += kResetColours;
    frame_ += kClearScreen;
    state_ = TerminalState{.cursor = {1, 1}, .pen = {}};
    shown_.cells.fill(kUnknownCell);
    palette_known_ = false;
    shown_known_ = true;
}

// Only the entries that changed since they were last sent, all in one OSC 4.
void TerminalEncoder::send_palette_changes(const cells::CellScreen& next) {
    if (features_.colours != cells::CellColours::Standard16 || !features_.palette_updates) return;
    bool any = false;
    for (int n = 0; n < 16; ++n) {
        const std::uint32_t rgb = next.palette[n];
        if (palette_known_ && palette_sent_[n] == rgb) continue;
        ShortBytes entry;
        put_palette_entry(entry, !any, palette_index(n), rgb);
        frame_ += entry.view();
        any = true;
    }
    if (any) {
        frame_ += kStringTerminator;
        palette_changed_ = true;
    }
    palette_sent_ = next.palette;
    palette_known_ = true;
}

// The cheapest of: painting the changed cells, or letting the terminal scroll a block first
// (within margins where it has them, or over whole rows) and painting what still differs.
void TerminalEncoder::draw_cells(const cells::CellScreen& next) {
    cells_.clear();
    drawn_state_ = state_;
    painter_.paint(shown_, next, drawn_state_, cells_);
    std::size_t best_size = cells_.size();
    if (features_.scroll_region && best_size > 0) {
        const PaintArea area = paint_area();
        const auto scroll = find_vertical_scroll(shown_, next, area.columns, area.rows);
        if (scroll) {
            try_scroll_variants(*scroll, area, next, best_size);
            const VerticalScroll grown = grown_over_changed_rows(*scroll, shown_, next, area.rows);
            if (grown.bottom != scroll->bottom) try_scroll_variants(grown, area, next, best_size);
        }
    }
    if (cells_.empty()) return;
    if (cursor_shown_) {
        frame_ += kHideCursor;
        cursor_shown_ = false;
    }
    frame_ += cells_;
    state_ = drawn_state_;
}

// Within margins where the terminal has them, and over whole rows.
void TerminalEncoder::try_scroll_variants(const VerticalScroll& scroll, const PaintArea& area,
                                          const cells::CellScreen& next, std::size_t& best_size) {
    const bool narrower = scroll.left > 1 || scroll.right < area.columns;
    if (features_.left_right_margins && narrower) try_scroll(scroll, true, next, best_size);
    VerticalScroll whole_rows = scroll;
    whole_rows.left = 1;
    whole_rows.right = area.columns;
    try_scroll(whole_rows, false, next, best_size);
}

bool TerminalEncoder::try_scroll(const VerticalScroll& scroll, bool with_margins,
                                 const cells::CellScreen& next, std::size_t& best_size) {
    if (scroll.bottom <= scroll.top) return false;
    TerminalState state = state_;
    candidate_.clear();
    const std::uint32_t background = incoming_background(scroll, next, state.pen);
    ShortBytes sgr;
    change_background(background, features_, state.pen, sgr);
    candidate_ += sgr.view();
    put_scroll(scroll, with_margins, candidate_);
    state.cursor = TerminalCursor{1, 1};  // resetting the region homes the cursor
    scrolled_ = shown_;
    apply_scroll(scroll, background, scrolled_);
    painter_.paint(scrolled_, next, state, candidate_);
    if (candidate_.size() >= best_size) return false;
    std::swap(cells_, candidate_);
    best_size = cells_.size();
    drawn_state_ = state;
    return true;
}

void TerminalEncoder::place_cursor(const cells::CellScreen& next) {
    if (!next.cursor_visible) {
        if (cursor_shown_) frame_ += kHideCursor;
        cursor_shown_ = false;
        return;
    }
    const int column = std::clamp<int>(next.cursor_column, 1, std::max(columns_, 1));
    const int row = std::clamp<int>(next.cursor_row, 1, std::max(rows_, 1));
    frame_ += cheapest_move(state_.cursor, column, row, features_.characters).view();
    state_.cursor = TerminalCursor{column, row};
    if (!cursor_shown_) frame_ += kShowCursor;
    cursor_shown_ = true;
}

void TerminalEncoder::hide_cursor(std::string& out) {
    if (cursor_shown_) out += kHideCursor;
    cursor_shown_ = false;
}

void TerminalEncoder::leave(std::string& out) {
    frame_.clear();
    append_terminal_reset({.scroll_region = features_.scroll_region,
                           .margins_mode = features_.left_right_margins,
                           .palette = palette_changed_,
                           .terminal_palette = features_.terminal_palette,
                           .terminal_palette_known = features_.terminal_palette_known},
                          frame_);
    if (features_.scroll_region) state_.cursor = TerminalCursor{1, 1};
    palette_changed_ = false;
    const int column = std::clamp<int>(shown_.cursor_column, 1, std::max(columns_, 1));
    const int row = std::clamp<int>(shown_.cursor_row, 1, std::max(rows_, 1));
    frame_ += cheapest_move(state_.cursor, column, row, features_.characters).view();
    frame_ += kShowCursor;
    cursor_shown_ = true;
    shown_known_ = false;
    out += frame_;
}

}  // namespace display::terminal::output
