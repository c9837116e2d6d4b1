#include "tools/bulletin_ansi/ansi_page.h"

#include <algorithm>
#include <string>

namespace bulletin_ansi {
namespace {

// ANSI colour index to PC colour number.
constexpr std::array<std::uint8_t, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::string_view kPageFinals = "mABCDHfJK";

}  // namespace

bool draws_on_page(const ControlSequence& sequence) {
    return sequence.private_marker == 0 &&
           kPageFinals.find(sequence.final) != std::string_view::npos;
}

void PageDrawer::draw(const Piece& piece) {
    switch (piece.kind) {
        case PieceKind::Character:
            put(piece.character);
            break;
        case PieceKind::CarriageReturn:
            column_ = 0;
            break;
        case PieceKind::LineFeed:
            next_row();
            break;
        case PieceKind::Backspace:
            move_columns(-1);
            break;
        case PieceKind::Sequence:
            apply(*piece.sequence);
            break;
        case PieceKind::WaitForEnter:
            if (page_.waits_for_enter.size() < kMaxWaits)
                page_.waits_for_enter.push_back({row_, column_});
            break;
    }
}

void PageDrawer::put(std::uint8_t character) {
    if (column_ >= kColumns) {
        column_ = 0;
        next_row();
    }
    PageCell& cell = cell_at(row_, column_);
    cell.character = character;
    std::uint8_t foreground = static_cast<std::uint8_t>(pen_.foreground + (pen_.bold ? 8 : 0));
    std::uint8_t background = pen_.background;
    if (pen_.reverse) std::swap(foreground, background);
    cell.foreground = foreground;
    cell.background = static_cast<std::uint8_t>(background & 7);
    cell.blink = pen_.blink;
    ++column_;
}

void PageDrawer::move_columns(int by) {
    column_ = std::clamp(column_ + by, 0, kColumns - 1);
}

void PageDrawer::move_to_row(int row) {
    row_ = std::clamp(row, 0, kMaxRows - 1);
}

void PageDrawer::next_row() {
    if (row_ == kMaxRows - 1 && scrolled_off_) scroll_off(kMaxRows / 2);
    move_to_row(row_ + 1);
}

// Half the page at a time, so that a long file moves each row once or twice.
void PageDrawer::scroll_off(int rows) {
    AnsiPage top;
    const auto taken = std::min(static_cast<std::size_t>(rows), page_.rows.size());
    top.rows.assign(page_.rows.begin(), page_.rows.begin() + static_cast<std::ptrdiff_t>(taken));
    page_.rows.erase(page_.rows.begin(), page_.rows.begin() + static_cast<std::ptrdiff_t>(taken));
    // Rows the cursor went past without drawing are blank rows of the page all the same.
    PageRow blank;
    blank.fill(PageCell{});
    top.rows.resize(static_cast<std::size_t>(rows), blank);
    std::vector<PagePosition> kept;
    for (PagePosition wait : page_.waits_for_enter) {
        if (wait.row < rows) {
            top.waits_for_enter.push_back(wait);
        } else {
            wait.row -= rows;
            kept.push_back(wait);
        }
    }
    page_.waits_for_enter = std::move(kept);
    row_ -= rows;
    scrolled_off_(top);
}

void PageDrawer::position(int row, int column) {
    move_to_row(std::max(row, 1) - 1);
    column_ = std::clamp(column, 1, kColumns) - 1;
}

void PageDrawer::erase_screen() {
    page_.rows.clear();
    row_ = 0;
    column_ = 0;
}

void PageDrawer::erase_line_from_cursor() {
    if (row_ >= static_cast<int>(page_.rows.size())) return;
    for (int column = column_; column < kColumns; ++column)
        page_.rows[row_][column] = PageCell{' ', 7, pen_.background, false};
}

PageCell& PageDrawer::cell_at(int row, int column) {
    while (static_cast<int>(page_.rows.size()) <= row) {
        PageRow empty;
        empty.fill(PageCell{});
        page_.rows.push_back(empty);
    }
    return page_.rows[row][column];
}

void PageDrawer::apply(const ControlSequence& sequence) {
    if (!draws_on_page(sequence)) return;
    switch (sequence.final) {
        case 'm':
            select_graphic_rendition(sequence);
            break;
        case 'A':
            move_to_row(row_ - sequence.parameter_or(0, 1));
            break;
        case 'B':
            move_to_row(row_ + sequence.parameter_or(0, 1));
            break;
        case 'C':
            move_columns(sequence.parameter_or(0, 1));
            break;
        case 'D':
            move_columns(-sequence.parameter_or(0, 1));
            break;
        case 'H':
        case 'f':
            position(sequence.parameter_or(0, 1), sequence.parameter_or(1, 1));
            break;
        case 'J':
            if (sequence.parameter_or(0, 0) == 2) erase_screen();
            break;
        case 'K':
            if (sequence.parameter_or(0, 0) == 0) erase_line_from_cursor();
            break;
        default:
            break;
    }
}

void PageDrawer::select_graphic_rendition(const ControlSequence& sequence) {
    if (sequence.count == 0) {
        pen_ = Pen{};
        return;
    }
    for (int i = 0; i < sequence.count; ++i) {
        const int parameter = sequence.parameters[i];
        if (parameter == 0)
            pen_ = Pen{};
        else if (parameter == 1)
            pen_.bold = true;
        else if (parameter == 5)
            pen_.blink = true;
        else if (parameter == 7)
            pen_.reverse = true;
        else if (parameter == 22)
            pen_.bold = false;
        else if (parameter == 25)
            pen_.blink = false;
        else if (parameter == 27)
            pen_.reverse = false;
        else if (parameter >= 30 && parameter <= 37)
            pen_.foreground = kAnsiToPc[parameter - 30];
        else if (parameter == 39)
            pen_.foreground = 7;
        else if (parameter >= 40 && parameter <= 47)
            pen_.background = kAnsiToPc[parameter - 40];
        else if (parameter == 49)
            pen_.background = 0;
    }
}

AnsiPage read_page(std::string_view ansi) {
    AnsiReader reader;
    PageDrawer drawer;
    read_ansi(reader, ansi, [&drawer](const Piece& piece) { drawer.draw(piece); });
    return drawer.take_page();
}

std::vector<PageRow> draw_ansi(std::string_view ansi) {
    return std::move(read_page(ansi).rows);
}

}  // namespace bulletin_ansi
