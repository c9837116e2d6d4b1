/*
 * Builds several byte sequences that lead to the same cursor position and returns the shortest. A
 * known cursor gets a vertical part followed by a horizontal part, weighed against the full
 * position; an unknown one can only get the full position.
 */
#include "display/terminal/output/cursor_moves.h"

namespace display::terminal::output {
namespace {

// A hop of more than this many LFs or BSs is never shorter than the CSI form.
constexpr int kMostRepeats = 4;

// Parameters equal to 1 are left out where the terminal's default fills them in: column 1 of row 5
// is CSI 5H, and the top-left corner just CSI H.
ShortBytes full_position(int column, int row) {
    ShortBytes move;
    move.put(kCsi);
    if (row != 1 || column != 1) move.put_number(row);
    if (column != 1) {
        move.put(';');
        move.put_number(column);
    }
    move.put('H');
    return move;
}

// `count` must be at least 1; a count of 1 is the default and is not written.
void put_relative(ShortBytes& move, int count, char final) {
    move.put(kCsi);
    if (count != 1) move.put_number(count);
    move.put(final);
}

void put_repeated(ShortBytes& move, int count, char c) {
    for (int n = 0; n < count; ++n)
        move.put(c);
}

// A tie goes to `a`, so callers pass the form they prefer first.
ShortBytes shorter(const ShortBytes& a, const ShortBytes& b) {
    return b.size() < a.size() ? b : a;
}

ShortBytes vertical_move(int from_row, int row, bool utf8) {
    ShortBytes move;
    if (row > from_row) {
        const int down = row - from_row;
        // Three LFs beat the four bytes of CSI 3B; four only tie, and the CSI form is kept. The
        // horizontal part starts from the old column, so LF must not change it.
        if (utf8 && down <= kMostRepeats) {
            ShortBytes feeds;
            put_repeated(feeds, down, '\n');
            ShortBytes csi;
            put_relative(csi, down, 'B');
            return shorter(csi, feeds);
        }
        put_relative(move, down, 'B');
    } else if (row < from_row) {
        put_relative(move, from_row - row, 'A');
    }
    return move;
}

ShortBytes horizontal_move(int from_column, int column, bool utf8) {
    ShortBytes best;
    if (column == from_column) return best;
    if (column > from_column) {
        put_relative(best, column - from_column, 'C');
    } else {
        const int back = from_column - column;
        put_relative(best, back, 'D');
        if (utf8 && back <= kMostRepeats) {
            ShortBytes backspaces;
            put_repeated(backspaces, back, '\b');
            best = shorter(best, backspaces);
        }
    }
    // Going by way of column 1 pays for long hops back: from column 40 to 2, CR and CSI C take 4
    // bytes, CSI 38D takes 5.
    ShortBytes from_start;
    from_start.put('\r');
    if (column > 1) put_relative(from_start, column - 1, 'C');
    best = shorter(best, from_start);
    if (utf8) {
        ShortBytes absolute;
        absolute.put(kCsi);
        if (column != 1) absolute.put_number(column);
        absolute.put('G');
        best = shorter(best, absolute);
    }
    return best;
}

}  // namespace

ShortBytes cheapest_move(TerminalCursor from, int column, int row, cells::CharacterSet characters) {
    if (!from.known()) return full_position(column, row);
    if (from.column == column && from.row == row) return {};
    const bool utf8 = characters == cells::CharacterSet::Utf8;
    ShortBytes relative = vertical_move(from.row, row, utf8);
    // The two parts are independent, so the shortest of each makes the shortest pair. From column
    // 10 of row 5 to column 1 of row 6, LF and CR take 2 bytes against 4 for CSI 6H.
    relative.put(horizontal_move(from.column, column, utf8).view());
    return shorter(full_position(column, row), relative);
}

}  // namespace display::terminal::output
