#pragma once
// A page of ANSI art as HTML text: one line of a <pre> block a row, each run of cells of the same
// colours a <span> whose classes name them (f0 to f15 the foreground, b0 to b7 the background,
// "blink" for blinking text), so that the page's style sheet gives the colours and the text stays
// text, to be read, searched and copied. Blanks on black at the end of a row are left out.

#include <string>
#include <vector>

#include "tools/bulletin_ansi/ansi_page.h"

namespace bulletin_html {

using bulletin_ansi::kColumns;
using bulletin_ansi::PageCell;
using bulletin_ansi::PageRow;

// The rows, each ending in a line break, characters as UTF-8 with &, < and > escaped.
std::string html_rows(const std::vector<PageRow>& rows);

}  // namespace bulletin_html
