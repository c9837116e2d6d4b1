#pragma once
// The bulletin for callers whose terminals take UTF-8, as BBS packages show them a UTF-8 file: the
// same ANSI, with each code page 437 character as its Unicode character in UTF-8, so that such a
// terminal draws the same cells as a code page 437 terminal draws from the bulletin. The pieces
// come from the reader that the page is drawn with (ansi_reader.h): the sequences the page acts on
// and the wrap mode (ESC [ ?7h, ESC [ ?7l) are written again from their parameters, CR, LF, BS and
// the BBS's code to wait for Enter as they are; every other sequence and control byte moves
// nothing on the page and is left out, and so the copy is well-formed UTF-8 whatever the bulletin.

#include <string>

#include "tools/bulletin_ansi/ansi_reader.h"

namespace bulletin_copies {

// Appends the UTF-8 copy of one piece of the bulletin.
void append_utf8(const bulletin_ansi::Piece& piece, std::string& out);

}  // namespace bulletin_copies
