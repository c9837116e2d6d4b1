#pragma once
// Finding a block of rows whose contents moved up, so that the terminal can scroll it instead of
// being sent every cell again: a shift k such that rows of the next screen equal the shown rows k
// lower, within the columns where they changed.

#include <cstdint>
#include <optional>

#include "display/cells/cell_screen.h"

namespace display::terminal::output {

struct VerticalScroll {
    int top = 0;  // rows and columns from 1, inclusive
    int bottom = 0;
    int left = 0;
    int right = 0;
    int shift = 0;  // rows the contents move up
};

// Looks only at the first `columns` x `rows` cells.
std::optional<VerticalScroll> find_vertical_scroll(const cells::CellScreen& shown,
                                                   const cells::CellScreen& next, int columns,
                                                   int rows);

// The block grown down over the changed rows that follow it, within its columns: rows that came
// in partly drawn and were finished after the scroll.
VerticalScroll grown_over_changed_rows(const VerticalScroll& scroll, const cells::CellScreen& shown,
                                       const cells::CellScreen& next, int rows);

// Moves the block's contents up in `screen` as a terminal does, filling the rows that come in
// with blanks of `background`.
void apply_scroll(const VerticalScroll& scroll, std::uint32_t background,
                  cells::CellScreen& screen);

}  // namespace display::terminal::output
