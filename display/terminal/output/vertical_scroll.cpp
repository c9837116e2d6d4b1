/*
 * Finds one block of rows that a scroll can move into place between the shown and the next screen.
 * The changed columns of each row are worked out once, then each shift is tried against them, and
 * the longest run of matching rows decides the block. The block can then be extended downwards,
 * and the same move carried out on a copy of the cells, which may still differ from the next
 * screen afterwards.
 */
#include "display/terminal/output/vertical_scroll.h"

#include <algorithm>
#include <array>

namespace display::terminal::output {
namespace {

// Spans the first to the last changed column, with unchanged cells possibly in between: changes at
// 5 and 40 give 5 to 40.
struct ChangedColumns {
    int left = 0;  // 0 when the row did not change
    int right = 0;
};

bool same_cells(const cells::CellScreen& a, int row_a, const cells::CellScreen& b, int row_b,
                int left, int right) {
    for (int column = left; column <= right; ++column) {
        if (a.at(column, row_a) != b.at(column, row_b)) return false;
    }
    return true;
}

std::array<ChangedColumns, pc::kTextRows + 1> changed_columns(const cells::CellScreen& shown,
                                                              const cells::CellScreen& next,
                                                              int columns, int rows) {
    // Indexed by row number from 1, so entry 0 stays unused and `rows` must not exceed
    // pc::kTextRows.
    std::array<ChangedColumns, pc::kTextRows + 1> changed{};
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            if (shown.at(column, row) == next.at(column, row)) continue;
            if (changed[row].left == 0) changed[row].left = column;
            changed[row].right = column;
        }
    }
    return changed;
}

// The longest run of changed rows that equal the shown rows `shift` lower.
struct Run {
    int first = 0;
    int length = 0;
};

Run longest_run(const cells::CellScreen& shown, const cells::CellScreen& next,
                const std::array<ChangedColumns, pc::kTextRows + 1>& changed, int rows, int shift) {
    Run best;
    Run current;
    for (int row = 1; row + shift <= rows; ++row) {
        const ChangedColumns& c = changed[row];
        // An unchanged row ends a run, even if it equals the row `shift` lower.
        const bool matches =
            c.left != 0 && same_cells(next, row, shown, row + shift, c.left, c.right);
        if (!matches) {
            current = Run{};
            continue;
        }
        if (current.length == 0) current.first = row;
        ++current.length;
        if (current.length > best.length) best = current;
    }
    return best;
}

}  // namespace

std::optional<VerticalScroll> find_vertical_scroll(const cells::CellScreen& shown,
                                                   const cells::CellScreen& next, int columns,
                                                   int rows) {
    const auto changed = changed_columns(shown, next, columns, rows);
    Run best;
    int best_shift = 0;
    for (int shift = 1; shift < rows; ++shift) {
        const Run run = longest_run(shown, next, changed, rows, shift);
        // Strictly longer, so among equal runs the smallest shift wins.
        if (run.length > best.length) {
            best = run;
            best_shift = shift;
        }
    }
    if (best.length == 0) return std::nullopt;
    // The bottom takes in the source rows: rows 1 to 24 matching at shift 1 give a block of 1 to
    // 25.
    VerticalScroll scroll{.top = best.first,
                          .bottom = best.first + best.length - 1 + best_shift,
                          .left = columns,
                          .right = 1,
                          .shift = best_shift};
    // The block covers the union of the spans, so 3 to 10 and 5 to 20 give 3 to 20, and it can
    // move cells that were not compared.
    for (int row = best.first; row < best.first + best.length; ++row) {
        scroll.left = std::min(scroll.left, changed[row].left);
        scroll.right = std::max(scroll.right, changed[row].right);
    }
    return scroll;
}

VerticalScroll grown_over_changed_rows(const VerticalScroll& scroll, const cells::CellScreen& shown,
                                       const cells::CellScreen& next, int rows) {
    VerticalScroll grown = scroll;
    while (grown.bottom < rows &&
           !same_cells(shown, grown.bottom + 1, next, grown.bottom + 1, grown.left, grown.right)) {
        ++grown.bottom;
    }
    return grown;
}

void apply_scroll(const VerticalScroll& scroll, std::uint32_t background,
                  cells::CellScreen& screen) {
    // Working downwards matters, as each source row must be read before it is overwritten. With
    // top 1, bottom 10 and shift 2, rows 1 to 8 take 3 to 10, and 9 and 10 become blank.
    for (int row = scroll.top; row <= scroll.bottom; ++row) {
        const int source = row + scroll.shift;
        for (int column = scroll.left; column <= scroll.right; ++column) {
            screen.at(column, row) = source <= scroll.bottom
                                         ? screen.at(column, source)
                                         : cells::Cell{' ', background, background};
        }
    }
}

}  // namespace display::terminal::output
