#pragma once
// What the PC shows, as the cells of a character terminal. Text mode maps cell for cell, with the
// colours taken from the DAC so that fades are seen, and blinking characters and the cursor in the
// PC's phase. Mode 0x13 pictures are drawn with the 8 x 8 ROM characters at x positions that are
// multiples of 8, so each such character is recognised and shown as itself, in its colour, at the
// nearest cell; whatever is not recognised is shown with block characters.

#include "display/cells/cell_colour_tables.h"
#include "display/cells/cell_screen.h"
#include "display/cells/cell_screen_options.h"
#include "display/cells/graphics_cells.h"
#include "pc/visible_state.h"

namespace display::cells {

class CellScreenBuilder {
  public:
    CellScreenBuilder(Font8x8 font, CellScreenOptions options);

    // Fills `screen` with what `state` shows. Cells are normalised (cell_screen.h); in Standard16
    // screens backgrounds are 0 to 7, as ANSI terminals offer no others.
    void build(const pc::VisibleState& state, CellScreen& screen);

  private:
    void build_text(const pc::VisibleState& state, CellScreen& screen);

    CellScreenOptions options_;
    CellColourTables colours_;
    GraphicsCells graphics_;
};

}  // namespace display::cells
