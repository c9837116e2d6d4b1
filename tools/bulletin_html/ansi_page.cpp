#include "tools/bulletin_html/ansi_page.h"

#include <algorithm>
#include <string>

namespace bulletin_html {
namespace {

constexpr char kEscape = '\x1b';
constexpr char kEndOfFile = '\x1a';
constexpr char kWaitForEnter = '\x01';
// Rows of a page: more than any bulletin has, so that a hostile file cannot grow it without end.
constexpr int kMaxRows = 1000;
constexpr int kMaxParameter = 9999;
// ANSI colour index to PC colour number.
constexpr std::array<std::uint8_t, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

struct Pen {
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
};

class Page {
  public:
    std::vector<PageRow> rows;

    void put(std::uint8_t character) {
        if (column_ >= kColumns) {
            column_ = 0;
            move_to_row(row_ + 1);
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
    void carriage_return() { column_ = 0; }
    void line_feed() { move_to_row(row_ + 1); }
    void move_columns(int by) { column_ = std::clamp(column_ + by, 0, kColumns - 1); }
    void move_rows(int by) { move_to_row(std::max(0, row_ + by)); }
    void position(int row, int column) {
        move_to_row(std::max(row, 1) - 1);
        column_ = std::clamp(column, 1, kColumns) - 1;
    }
    void erase_screen() {
        rows.clear();
        row_ = 0;
        column_ = 0;
    }
    void erase_line_from_cursor() {
        if (row_ >= static_cast<int>(rows.size())) return;
        for (int column = column_; column < kColumns; ++column)
            rows[row_][column] = blank();
    }
    void select_graphic_rendition(const std::vector<int>& parameters);

  private:
    PageCell blank() const { return PageCell{' ', 7, pen_.background, false}; }
    void move_to_row(int row) { row_ = std::min(row, kMaxRows - 1); }
    PageCell& cell_at(int row, int column) {
        while (static_cast<int>(rows.size()) <= row) {
            PageRow empty;
            empty.fill(PageCell{});
            rows.push_back(empty);
        }
        return rows[row][column];
    }

    Pen pen_;
    int row_ = 0;
    int column_ = 0;
};

void Page::select_graphic_rendition(const std::vector<int>& parameters) {
    if (parameters.empty()) {
        pen_ = Pen{};
        return;
    }
    for (const int parameter : parameters) {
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

// A control sequence: ESC [, parameters, a final byte from 64 to 126.
struct Sequence {
    std::vector<int> parameters;
    bool private_marker = false;
    char final = 0;
    std::size_t length = 0;  // bytes taken, ESC included; 0 when the input ends inside it
};

Sequence read_sequence(std::string_view text, std::size_t start) {
    Sequence sequence;
    std::size_t i = start + 2;
    int value = -1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), kMaxParameter);
        } else if (c == ';') {
            sequence.parameters.push_back(std::max(value, 0));
            value = -1;
        } else if (c >= 0x3C && c <= 0x3F) {
            sequence.private_marker = true;
        } else if (c >= 0x40 && c <= 0x7E) {
            if (value >= 0 || !sequence.parameters.empty())
                sequence.parameters.push_back(std::max(value, 0));
            sequence.final = c;
            sequence.length = i + 1 - start;
            return sequence;
        }
    }
    return sequence;
}

int first_or(const std::vector<int>& parameters, int fallback) {
    return parameters.empty() || parameters[0] == 0 ? fallback : parameters[0];
}

void apply(Page& page, const Sequence& sequence) {
    if (sequence.private_marker) return;  // modes such as ?7h leave the page as it is
    const auto& parameters = sequence.parameters;
    switch (sequence.final) {
        case 'm':
            page.select_graphic_rendition(parameters);
            break;
        case 'A':
            page.move_rows(-first_or(parameters, 1));
            break;
        case 'B':
            page.move_rows(first_or(parameters, 1));
            break;
        case 'C':
            page.move_columns(first_or(parameters, 1));
            break;
        case 'D':
            page.move_columns(-first_or(parameters, 1));
            break;
        case 'H':
        case 'f':
            page.position(first_or(parameters, 1),
                          parameters.size() > 1 ? std::max(parameters[1], 1) : 1);
            break;
        case 'J':
            if (first_or(parameters, 0) == 2) page.erase_screen();
            break;
        case 'K':
            if (first_or(parameters, 0) == 0) page.erase_line_from_cursor();
            break;
        default:
            break;
    }
}

bool is_picture_control(std::uint8_t code) {
    return (code >= 1 && code <= 6) || (code >= 16 && code <= 25) || (code >= 28 && code <= 31);
}

bool is_step_back(const Sequence& sequence) {
    return sequence.final == 'D' && !sequence.private_marker;
}

}  // namespace

std::vector<PageRow> draw_ansi(std::string_view ansi) {
    Page page;
    bool after_step_back = false;
    std::size_t i = 0;
    while (i < ansi.size()) {
        const char c = ansi[i];
        if (c == kEndOfFile) break;
        if (c == kEscape && i + 1 < ansi.size() && ansi[i + 1] == '[') {
            const Sequence sequence = read_sequence(ansi, i);
            if (sequence.length == 0) break;
            apply(page, sequence);
            after_step_back = is_step_back(sequence);
            i += sequence.length;
            continue;
        }
        const auto code = static_cast<std::uint8_t>(c);
        if (c == '\r')
            page.carriage_return();
        else if (c == '\n')
            page.line_feed();
        else if (c == '\b')
            page.move_columns(-1);
        else if (code >= 32 ||
                 (is_picture_control(code) && !(c == kWaitForEnter && after_step_back)))
            page.put(code);
        after_step_back = false;
        ++i;
    }
    return std::move(page.rows);
}

}  // namespace bulletin_html
