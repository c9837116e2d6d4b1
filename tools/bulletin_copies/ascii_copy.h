#pragma once
// The bulletin for callers whose terminals take 7-bit text only, as BBS packages show them
// NAME.asc: the page the ANSI draws, row by row, with its colours dropped, each code page 437
// character as its ASCII look-alike, the blanks at the end of a row left out, and CR LF after
// every row. The BBS's code to wait for Enter (the byte 1) stays where it stood: the BBS takes it
// from the ASCII file as from the ANSI one.

#include <string>

#include "tools/bulletin_ansi/ansi_page.h"

namespace bulletin_copies {

std::string ascii_copy(const bulletin_ansi::AnsiPage& page);

}  // namespace bulletin_copies
