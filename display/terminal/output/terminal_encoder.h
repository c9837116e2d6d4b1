#pragma once
// display/terminal/output/: cell screens as the fewest bytes a terminal needs to show them.
//
// Turns the screen a terminal shows into the next one with as few bytes as it can: only the cells
// that changed, the cheapest cursor moves, colours sent only when they change, a scrolled block of
// rows scrolled by the terminal itself where it can, and the 16 colours redefined rather than the
// cells repainted where the terminal takes palette changes. It keeps its own copy of what the
// terminal shows (the shadow screen) and never looks at the terminal.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "display/cells/cell_screen.h"
#include "display/terminal/output/cell_painter.h"
#include "display/terminal/output/terminal_features.h"
#include "display/terminal/output/terminal_state.h"
#include "display/terminal/output/vertical_scroll.h"

namespace display::terminal::output {

class TerminalEncoder {
  public:
    explicit TerminalEncoder(TerminalFeatures features);

    // The terminal's size in cells. Only the cells within it are drawn, from the top-left; a
    // smaller terminal shows what fits. A change of size forgets what is shown.
    void set_size(int columns, int rows);
    // What the terminal shows is unknown: the next frame paints every cell.
    void forget_shown();

    // Appends to `out` the bytes that turn what the terminal shows into `next` (normalised cells,
    // as the cell screen builder makes them) and takes `next` as shown. The first frame sets the
    // terminal up (cursor hidden, margins mode where used) and paints every cell. Nothing is
    // appended when nothing changed.
    void encode(const cells::CellScreen& next, std::string& out);

    // Appends the hiding of the cursor where it shows: over a picture there is no cursor.
    void hide_cursor(std::string& out);

    // Appends the bytes that give the terminal back as it was found, leaving what it shows in
    // place: margins and scroll region reset, the palette given back if it was changed, colours
    // reset,
    // the cursor shown at the shown screen's cursor position.
    void leave(std::string& out);

    const cells::CellScreen& shown() const { return shown_; }

  private:
    void set_up_terminal();
    void send_palette_changes(const cells::CellScreen& next);
    void draw_cells(const cells::CellScreen& next);
    void try_scroll_variants(const VerticalScroll& scroll, const PaintArea& area,
                             const cells::CellScreen& next, std::size_t& best_size);
    bool try_scroll(const VerticalScroll& scroll, bool with_margins, const cells::CellScreen& next,
                    std::size_t& best_size);
    void place_cursor(const cells::CellScreen& next);
    PaintArea paint_area() const;

    TerminalFeatures features_;
    cells::CellScreen shown_{};
    int columns_ = pc::kTextColumns;
    int rows_ = pc::kTextRows;
    bool shown_known_ = false;

    cells::CellScreen scrolled_{};  // the shown screen after a scroll being weighed
    CellPainter painter_;
    TerminalState state_{};
    TerminalState drawn_state_{};  // after the cheapest way of drawing found so far
    bool cursor_shown_ = true;     // a terminal's cursor is taken to be on until it is hidden
    std::array<std::uint32_t, 16> palette_sent_{};
    bool palette_known_ = false;
    bool palette_changed_ = false;
    std::string frame_;
    std::string cells_;
    std::string candidate_;
};

}  // namespace display::terminal::output
