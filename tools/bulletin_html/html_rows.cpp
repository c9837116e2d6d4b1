#include "tools/bulletin_html/html_rows.h"

#include "display/cells/cp437_characters.h"

namespace bulletin_html {
namespace {

bool is_trailing_blank(const PageCell& cell) {
    const char32_t shown = display::cells::cp437_to_unicode(cell.character);
    return shown == U' ' && cell.background == 0;
}

bool same_colours(const PageCell& a, const PageCell& b) {
    return a.foreground == b.foreground && a.background == b.background && a.blink == b.blink;
}

void append_character(std::string& html, std::uint8_t code) {
    switch (code) {
        case '&':
            html += "&amp;";
            return;
        case '<':
            html += "&lt;";
            return;
        case '>':
            html += "&gt;";
            return;
        default:
            html += display::cells::terminal_bytes(display::cells::CharacterSet::Utf8, code);
    }
}

void open_span(std::string& html, const PageCell& cell) {
    html += "<span class=\"f" + std::to_string(cell.foreground) + " b" +
            std::to_string(cell.background) + (cell.blink ? " blink" : "") + "\">";
}

}  // namespace

std::string html_rows(const std::vector<PageRow>& rows) {
    std::string html;
    for (const PageRow& row : rows) {
        int length = kColumns;
        while (length > 0 && is_trailing_blank(row[length - 1]))
            --length;
        for (int column = 0; column < length;) {
            const PageCell& first = row[column];
            open_span(html, first);
            for (; column < length && same_colours(row[column], first); ++column)
                append_character(html, row[column].character);
            html += "</span>";
        }
        html += '\n';
    }
    return html;
}

}  // namespace bulletin_html
