#pragma once
// Paints the cells that differ between what the terminal shows and the next screen, in the
// cheapest of three orders: row by row, all cells of one colour before the next (fewer colour
// changes when colours alternate from cell to cell), or each row so. Between two cells of a row it
// reprints the cells in between when that is shorter than moving over them.

#include <array>
#include <cstdint>
#include <string>

#include "display/cells/cell_screen.h"
#include "display/terminal/output/terminal_features.h"
#include "display/terminal/output/terminal_state.h"

namespace display::terminal::output {

struct PaintArea {
    int columns = pc::kTextColumns;  // the cells drawn, from the top-left
    int rows = pc::kTextRows;
    int terminal_columns = pc::kTextColumns;  // past the last one the terminal would wrap
};

class CellPainter {
  public:
    CellPainter(TerminalFeatures features, PaintArea area);
    void set_area(PaintArea area) { area_ = area; }

    // Appends the bytes that turn `shown` into `next` (normalised cells) within the area and
    // updates `state` to the terminal's after them. `shown` is left as it was.
    void paint(const cells::CellScreen& shown, const cells::CellScreen& next, TerminalState& state,
               std::string& out);

  private:
    struct Group {
        cells::Cell pen_cell;  // a cell of the group: its colours are the group's
        int count = 0;
    };

    void find_differences(const cells::CellScreen& shown, const cells::CellScreen& next);
    void mark_all_pending();
    void paint_in_row_order(const cells::CellScreen& next, TerminalState& state, std::string& out);
    bool paint_by_colour(const cells::CellScreen& next, bool row_by_row, TerminalState& state,
                         std::string& out);
    bool paint_by_colour(const cells::CellScreen& next, int first, int end, TerminalState& state,
                         std::string& out);
    bool group_cells(const cells::CellScreen& next, int first, int end);
    void paint_cell(const cells::CellScreen& next, int index, TerminalState& state,
                    std::string& out);
    int gap_cost(const cells::CellScreen& next, int first, int end, const TerminalPen& pen,
                 int limit) const;
    void put_gap(const cells::CellScreen& next, int first, int end, std::string& out) const;
    bool reprint_gap(const cells::CellScreen& next, int index, int move_cost, TerminalState& state,
                     std::string& out);

    TerminalFeatures features_;
    PaintArea area_;
    // Cells that differ, in row order, and those of them not yet painted in the order tried.
    std::array<std::uint16_t, cells::kScreenCells> differing_{};
    int differing_count_ = 0;
    std::array<bool, cells::kScreenCells> pending_{};
    std::array<std::uint16_t, cells::kScreenCells> by_colour_{};
    std::array<std::uint8_t, cells::kScreenCells> group_of_{};
    static constexpr int kMostGroups = 48;
    std::array<Group, kMostGroups> groups_{};
    int group_count_ = 0;
    std::string best_;  // the bytes of the cheapest order so far
    std::string tried_;
};

}  // namespace display::terminal::output
