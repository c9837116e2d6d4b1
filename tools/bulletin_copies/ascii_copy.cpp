#include "tools/bulletin_copies/ascii_copy.h"

#include <algorithm>
#include <vector>

#include "display/cells/cp437_characters.h"

namespace bulletin_copies {
namespace {

using bulletin_ansi::AnsiPage;
using bulletin_ansi::kColumns;
using bulletin_ansi::PagePosition;
using bulletin_ansi::PageRow;

constexpr char kWaitForEnter = '\x01';

// The row's characters as ASCII, up to its last one that is not a blank.
std::string row_text(const PageRow& row) {
    std::string text(kColumns, ' ');
    for (int column = 0; column < kColumns; ++column)
        text[column] = display::cells::ascii_look_alike(row[column].character);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

std::string ascii_copy(const AnsiPage& page) {
    // By row, and within a row from the right, so that each code's column still counts the
    // characters before it when it goes in.
    std::vector<PagePosition> waits = page.waits_for_enter;
    std::sort(waits.begin(), waits.end(), [](const PagePosition& a, const PagePosition& b) {
        return a.row != b.row ? a.row < b.row : a.column > b.column;
    });
    const int rows =
        std::max(static_cast<int>(page.rows.size()), waits.empty() ? 0 : waits.back().row + 1);
    std::string text;
    auto wait = waits.begin();
    for (int row = 0; row < rows; ++row) {
        std::string line =
            row < static_cast<int>(page.rows.size()) ? row_text(page.rows[row]) : std::string();
        for (; wait != waits.end() && wait->row == row; ++wait) {
            const auto column = static_cast<std::size_t>(wait->column);
            if (line.size() < column) line.resize(column, ' ');
            line.insert(column, 1, kWaitForEnter);
        }
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace bulletin_copies
