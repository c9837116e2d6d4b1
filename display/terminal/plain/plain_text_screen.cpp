#include "display/terminal/plain/plain_text_screen.h"

#include <algorithm>

#include "display/cells/cp437_characters.h"

namespace display::terminal::plain {
namespace {

// The colour a text colour number (0 to 15) shows now, through the palette registers and the DAC.
pc::DacColour shown_colour(const pc::VisibleState& state, int colour) {
    return state.dac[state.text_colour_to_dac[static_cast<std::size_t>(colour & 0x0F)]];
}

bool same_colour(pc::DacColour a, pc::DacColour b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

bool same_colours(const std::array<pc::DacColour, pc::kDacEntries>& a,
                  const std::array<pc::DacColour, pc::kDacEntries>& b) {
    return std::ranges::equal(a, b, same_colour);
}

// A character cell as plain text shows it: its ASCII look-alike (itself for printable ASCII; lines,
// shades and blocks of a picture as - | + . : #) where its colour stands out from its background,
// a blank where it does not.
char plain_character(const pc::VisibleState& state, int row, int column) {
    const std::size_t at = static_cast<std::size_t>((row * pc::kTextColumns + column) * 2);
    const char character = display::cells::ascii_look_alike(state.text[at]);
    const std::uint8_t attribute = state.text[at + 1];
    const pc::DacColour foreground = shown_colour(state, attribute & 0x0F);
    const pc::DacColour background = shown_colour(state, (attribute >> 4) & 0x07);
    return same_colour(foreground, background) ? ' ' : character;
}

}  // namespace

void PlainTextScreen::take(const pc::VisibleState& state, std::string& out) {
    if (state.mode != pc::VideoMode::Text80x25) {
        if (graphics_) return;
        write_late_rows(state.time_us, out);
        end_screen();
        graphics_ = true;
        write_line(kGraphicsLine, out);
        return;
    }
    if (graphics_) {
        graphics_ = false;
        end_screen();
    }
    note_colours(state);
    take_rows(state, out);
    const bool blank =
        std::ranges::all_of(rows_, [](const Row& row) { return row.text.length == 0; });
    if (blank) {
        end_screen();
        return;
    }
    if (!screen_began_) {
        screen_began_ = true;
        screen_began_us_ = state.time_us;
    }
    for (Row& row : rows_) {
        if (!pending(row) || is_late(row) || !settled(row, state.time_us)) continue;
        write_line(row.text.view(), out);
        row.written = true;
    }
}

void PlainTextScreen::note_colours(const pc::VisibleState& state) {
    if (same_colours(state.dac, colours_)) return;
    colours_ = state.dac;
    colours_changed_us_ = state.time_us;
}

bool PlainTextScreen::pending(const Row& row) {
    return !row.written && !row.animated && row.text.length > 0;
}

bool PlainTextScreen::settled(const Row& row, std::uint64_t now_us) {
    return now_us - row.since_us >= kSettleUs;
}

// A row that came after the screen's first frame.
bool PlainTextScreen::is_late(const Row& row) const {
    return screen_began_ && row.came_us > screen_began_us_;
}

// A late row not yet written whose colours held still since it stood as it does.
bool PlainTextScreen::late_row_stands(const Row& row) const {
    return pending(row) && is_late(row) && colours_changed_us_ <= row.since_us;
}

// A late row, as it leaves the screen: written where it had settled with the colours still since.
void PlainTextScreen::write_late_row(Row& row, std::uint64_t now_us, std::string& out) {
    if (!late_row_stands(row) || !settled(row, now_us)) return;
    write_line(row.text.view(), out);
    row.written = true;
}

void PlainTextScreen::write_late_rows(std::uint64_t now_us, std::string& out) {
    for (Row& row : rows_)
        write_late_row(row, now_us, out);
}

void PlainTextScreen::finish(const pc::VisibleState& state, std::string_view parting_line,
                             std::string& out) {
    if (state.mode == pc::VideoMode::Text80x25) {
        if (graphics_) end_screen();
        graphics_ = false;
        note_colours(state);
        take_rows(state, out);
        // The run's end: what still settles is written as it stands, a late row only where the
        // colours held still.
        for (Row& row : rows_) {
            if (!pending(row) || (is_late(row) && !late_row_stands(row))) continue;
            write_line(row.text.view(), out);
            row.written = true;
        }
    }
    if (parting_line.empty()) return;
    if (anything_written_) out += "\r\n";
    out += parting_line;
    out += "\r\n";
}

void PlainTextScreen::take_rows(const pc::VisibleState& state, std::string& out) {
    for (int r = 0; r < pc::kTextRows; ++r) {
        Row& row = rows_[static_cast<std::size_t>(r)];
        RowText now;
        for (int column = 0; column < kLineColumns; ++column) {
            const char character = plain_character(state, r, column);
            now.characters[static_cast<std::size_t>(column)] = character;
            if (character != ' ') now.length = static_cast<std::uint8_t>(column + 1);
        }
        if (now == row.text) continue;
        if (now.length == 0) {
            write_late_row(row, state.time_us, out);
        } else if (row.text.length == 0) {
            row.came_us = state.time_us;
        } else if (!row.written) {
            // A text replaced by another before it was written moves: it is no text to write. A
            // row is written once a screen: what changes after that (a fade, say) is not written
            // again.
            row.animated = true;
        }
        row.text = now;
        row.since_us = state.time_us;
    }
}

void PlainTextScreen::end_screen() {
    for (Row& row : rows_) {
        row.written = false;
        row.animated = false;
    }
    screen_began_ = false;
    screen_shown_ = false;
}

void PlainTextScreen::write_line(std::string_view line, std::string& out) {
    if (!screen_shown_ && anything_written_) out += "\r\n";
    screen_shown_ = true;
    out += line;
    out += "\r\n";
    anything_written_ = true;
}

}  // namespace display::terminal::plain
