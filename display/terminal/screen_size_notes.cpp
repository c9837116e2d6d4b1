#include "display/terminal/screen_size_notes.h"

#include "pc/visible_state.h"

namespace display::terminal {
namespace {

std::string cells_text(connection::TerminalSize size) {
    return std::to_string(size.columns) + " x " + std::to_string(size.rows);
}

}  // namespace

bool smaller_than_the_pc_screen(connection::TerminalSize size) {
    return size.columns < pc::kTextColumns || size.rows < pc::kTextRows;
}

std::string small_screen_line(connection::TerminalSize size) {
    // From the row's first column: the ANSI display's character test left its character there.
    return "\rThe advert is drawn for 80 x 25; this screen has only " + cells_text(size) + ".\r\n";
}

std::string clipped_note(connection::TerminalSize size) {
    return "advert: the terminal has " + cells_text(size) +
           " cells, fewer than the 80 x 25 of the screen, so only its top-left part was shown";
}

}  // namespace display::terminal
