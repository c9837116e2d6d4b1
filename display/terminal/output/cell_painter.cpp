#include "display/terminal/output/cell_painter.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "display/cells/cp437_characters.h"
#include "display/terminal/output/cursor_moves.h"
#include "display/terminal/output/terminal_pen.h"

namespace display::terminal::output {
namespace {

constexpr std::size_t kFrameBytesReserved = 1 << 16;

bool is_blank(const cells::Cell& cell) {
    return cell.character == ' ' && cell.foreground == cell.background;
}

bool same_colours(const cells::Cell& a, const cells::Cell& b) {
    return a.foreground == b.foreground && a.background == b.background;
}

}  // namespace

CellPainter::CellPainter(TerminalFeatures features, PaintArea area)
    : features_(features), area_(area) {
    best_.reserve(kFrameBytesReserved);
    tried_.reserve(kFrameBytesReserved);
}

void CellPainter::paint(const cells::CellScreen& shown, const cells::CellScreen& next,
                        TerminalState& state, std::string& out) {
    find_differences(shown, next);
    if (differing_count_ == 0) return;

    best_.clear();
    TerminalState best_state = state;
    paint_in_row_order(next, best_state, best_);

    for (const bool row_by_row : {false, true}) {
        TerminalState tried_state = state;
        tried_.clear();
        if (paint_by_colour(next, row_by_row, tried_state, tried_) &&
            tried_.size() < best_.size()) {
            std::swap(best_, tried_);
            best_state = tried_state;
        }
    }
    out += best_;
    state = best_state;
}

void CellPainter::find_differences(const cells::CellScreen& shown, const cells::CellScreen& next) {
    differing_count_ = 0;
    for (int row = 1; row <= area_.rows; ++row) {
        for (int column = 1; column <= area_.columns; ++column) {
            const int index = (row - 1) * pc::kTextColumns + (column - 1);
            if (shown.cells[index] == next.cells[index]) continue;
            differing_[differing_count_++] = static_cast<std::uint16_t>(index);
        }
    }
}

void CellPainter::mark_all_pending() {
    pending_.fill(false);
    for (int n = 0; n < differing_count_; ++n)
        pending_[differing_[n]] = true;
}

void CellPainter::paint_in_row_order(const cells::CellScreen& next, TerminalState& state,
                                     std::string& out) {
    mark_all_pending();
    for (int n = 0; n < differing_count_; ++n)
        paint_cell(next, differing_[n], state, out);
}

// All the differing cells of the screen, or of each row in turn, colour by colour.
bool CellPainter::paint_by_colour(const cells::CellScreen& next, bool row_by_row,
                                  TerminalState& state, std::string& out) {
    mark_all_pending();
    int first = 0;
    while (first < differing_count_) {
        int end = differing_count_;
        if (row_by_row) {
            const int row = differing_[first] / pc::kTextColumns;
            end = first;
            while (end < differing_count_ && differing_[end] / pc::kTextColumns == row)
                ++end;
        }
        if (!paint_by_colour(next, first, end, state, out)) return false;
        first = end;
    }
    return true;
}

bool CellPainter::paint_by_colour(const cells::CellScreen& next, int first, int end,
                                  TerminalState& state, std::string& out) {
    if (!group_cells(next, first, end)) return false;
    // The cells sorted by group, each group in row order; first the group of the colours the
    // terminal's pen has already.
    int pen_group = 0;
    for (int g = 0; g < group_count_; ++g) {
        if (pen_draws(state.pen, groups_[g].pen_cell)) pen_group = g;
    }
    std::array<int, kMostGroups> start{};
    int next_start = first;
    for (int step = 0; step < group_count_; ++step) {
        const int g = step == 0 ? pen_group : (step <= pen_group ? step - 1 : step);
        start[g] = next_start;
        next_start += groups_[g].count;
    }
    for (int n = first; n < end; ++n) {
        const int index = differing_[n];
        by_colour_[start[group_of_[index]]++] = static_cast<std::uint16_t>(index);
    }
    for (int n = first; n < end; ++n)
        paint_cell(next, by_colour_[n], state, out);
    return true;
}

// Groups the differing cells by colours; a blank joins a group of its background.
bool CellPainter::group_cells(const cells::CellScreen& next, int first, int end) {
    group_count_ = 0;
    const auto group_for = [this](const cells::Cell& cell, bool blank) -> int {
        for (int g = 0; g < group_count_; ++g) {
            const cells::Cell& pen_cell = groups_[g].pen_cell;
            if (blank ? pen_cell.background == cell.background : same_colours(pen_cell, cell)) {
                return g;
            }
        }
        if (group_count_ == kMostGroups) return -1;
        groups_[group_count_] = Group{cell, 0};
        return group_count_++;
    };
    for (const bool blanks : {false, true}) {
        for (int n = first; n < end; ++n) {
            const int index = differing_[n];
            if (is_blank(next.cells[index]) != blanks) continue;
            const int g = group_for(next.cells[index], blanks);
            if (g < 0) return false;
            group_of_[index] = static_cast<std::uint8_t>(g);
            ++groups_[g].count;
        }
    }
    return true;
}

void CellPainter::paint_cell(const cells::CellScreen& next, int index, TerminalState& state,
                             std::string& out) {
    const int column = index % pc::kTextColumns + 1;
    const int row = index / pc::kTextColumns + 1;
    const cells::Cell& cell = next.cells[index];
    const ShortBytes move = cheapest_move(state.cursor, column, row, features_.characters);
    if (!reprint_gap(next, index, move.size(), state, out)) out += move.view();
    ShortBytes sgr;
    change_pen_for(cell, features_, state.pen, sgr);
    out += sgr.view();
    out += cells::terminal_bytes(features_.characters, cell.character);
    pending_[index] = false;
    state.cursor =
        column == area_.terminal_columns ? TerminalCursor{} : TerminalCursor{column + 1, row};
}

// Between the cursor and the cell at `index` on the same row: prints the cells in between when
// that is shorter than `move_cost`, with the pen it has or with the one the cell needs. A cell
// still to be painted may be overprinted with anything; one already right must look the same, so
// the pen must draw it.
bool CellPainter::reprint_gap(const cells::CellScreen& next, int index, int move_cost,
                              TerminalState& state, std::string& out) {
    const int column = index % pc::kTextColumns + 1;
    const int row = index / pc::kTextColumns + 1;
    if (!state.cursor.known() || state.cursor.row != row || state.cursor.column >= column) {
        return false;
    }
    const int first = (row - 1) * pc::kTextColumns + (state.cursor.column - 1);
    TerminalPen cell_pen = state.pen;
    ShortBytes sgr;
    change_pen_for(next.cells[index], features_, cell_pen, sgr);
    if (gap_cost(next, first, index, state.pen, move_cost) < move_cost) {
        put_gap(next, first, index, out);
    } else if (sgr.size() > 0 && gap_cost(next, first, index, cell_pen, move_cost) < move_cost) {
        out += sgr.view();
        state.pen = cell_pen;
        put_gap(next, first, index, out);
    } else {
        return false;
    }
    state.cursor.column = column;
    return true;
}

// The bytes of printing cells [first, end) with `pen`, or `limit` when it cannot or costs more.
int CellPainter::gap_cost(const cells::CellScreen& next, int first, int end, const TerminalPen& pen,
                          int limit) const {
    int cost = 0;
    for (int gap = first; gap < end && cost < limit; ++gap) {
        if (pending_[gap]) {
            cost += 1;
        } else if (pen_draws(pen, next.cells[gap])) {
            cost += static_cast<int>(
                cells::terminal_bytes(features_.characters, next.cells[gap].character).size());
        } else {
            return limit;
        }
    }
    return std::min(cost, limit);
}

void CellPainter::put_gap(const cells::CellScreen& next, int first, int end,
                          std::string& out) const {
    for (int gap = first; gap < end; ++gap) {
        out += pending_[gap]
                   ? std::string_view(" ")
                   : cells::terminal_bytes(features_.characters, next.cells[gap].character);
    }
}

}  // namespace display::terminal::output
