#pragma once
// The board's web font: the VGA's 8 x 16 character set, each code page 437 code at the Unicode
// character that the terminal displays send for it, so that text on the web page stays text
// (found by the browser's search, copied as what it shows) while it is drawn as on the PC.

#include "display/pictures/font_8x16.h"
#include "tools/web_font/font_tables.h"

namespace web_font {

// `font_8x16` is the VGA's table: 16 bytes a code, the top row first, bit 7 the leftmost pixel.
// Codes 0 and 255 show as the space; code 255, the PC's no-break space, is U+00A0 as well.
BitmapFont vga_font(display::pictures::Font8x16 font_8x16);

}  // namespace web_font
