#pragma once
// A page of ANSI art as a BBS caller's terminal draws it: the cells that a code page 437 stream
// with ANSI colour leaves on an 80-column screen that grows downwards, never scrolling away.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace bulletin_html {

inline constexpr int kColumns = 80;

struct PageCell {
    std::uint8_t character = ' ';  // code page 437
    std::uint8_t foreground = 7;   // PC colour number, 0 to 15
    std::uint8_t background = 0;   // 0 to 7
    bool blink = false;
    friend bool operator==(const PageCell&, const PageCell&) = default;
};

using PageRow = std::array<PageCell, kColumns>;

// Draws `ansi` from the top-left cell in light grey on black. Understood: printable bytes and the
// picture characters below 32 that a code page 437 terminal draws (1 to 6, 16 to 25 and 28 to 31:
// the faces, the suits, the arrows), CR, LF, BS, the SGR colours and attributes, cursor moves and
// positions, erasing the screen and the line; the byte 26 ends the file. Every other control byte
// and sequence is passed over, as it moves nothing on the page, and so is the byte 1 right after
// a step back (ESC [ D): the bulletin's prompt ends so with the BBS's code to wait for Enter,
// which the BBS takes and the caller's terminal never gets.
std::vector<PageRow> draw_ansi(std::string_view ansi);

}  // namespace bulletin_html
