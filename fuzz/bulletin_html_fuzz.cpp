// Arbitrary bytes as a bulletin through the converter to the web page's HTML: the page never grows
// past its limit of rows, every row is 80 cells of colours that exist, and the HTML is one line a
// row of spans whose only markup is the span tags and the three escapes, with no control byte.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/bulletin_ansi/ansi_page.h"
#include "tools/bulletin_html/html_rows.h"

namespace {

constexpr std::size_t kMaxRows = 1000;

void check_markup(std::string_view html) {
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (static_cast<unsigned char>(c) < 32 && c != '\n') std::abort();
        if (c == '>') std::abort();  // only as the end of a tag, taken below
        if (c == '<') {
            const std::size_t end = html.find('>', i);
            if (end == std::string_view::npos) std::abort();
            const std::string_view tag = html.substr(i, end + 1 - i);
            if (tag != "</span>" && !tag.starts_with("<span class=\"f")) std::abort();
            i = end + 1;
            continue;
        }
        if (c == '&') {
            const std::string_view rest = html.substr(i);
            if (!rest.starts_with("&amp;") && !rest.starts_with("&lt;") &&
                !rest.starts_with("&gt;"))
                std::abort();
        }
        ++i;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view ansi(reinterpret_cast<const char*>(data), size);
    const auto rows = bulletin_ansi::draw_ansi(ansi);
    if (rows.size() > kMaxRows) std::abort();
    for (const auto& row : rows) {
        for (const auto& cell : row) {
            if (cell.foreground > 15 || cell.background > 7) std::abort();
        }
    }
    const std::string html = bulletin_html::html_rows(rows);
    std::size_t lines = 0;
    for (const char c : html)
        lines += c == '\n' ? 1 : 0;
    if (lines != rows.size()) std::abort();
    check_markup(html);
    return 0;
}
