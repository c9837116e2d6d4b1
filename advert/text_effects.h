#pragma once
// The small routines that the banner screens drive once per display frame, all working straight on
// the VGA's ports and text memory (or, for sparkle, through the text console).

#include <cstdint>

#include "advert/random_source.h"
#include "advert/text_console.h"

namespace pc {
class Machine;
}

namespace advert {

// Returns at the start of the next vertical retrace; a retrace already under way is waited out.
void wait_retrace(pc::Machine& pc);

// Characters of the row (1 to 25) one cell to the left; cell 80 keeps its character and the
// attributes stay. Other rows are ignored.
void shift_row_left(pc::Machine& pc, int row);

// Attributes of the row (1 to 25) one cell to the right; cell 1 keeps its attribute and the
// characters stay. Other rows are ignored.
void shift_row_right(pc::Machine& pc, int row);

// One random character (32 to 231) in a random colour (0 to 9) at the console's cursor.
void sparkle(pc::Machine& pc, TextConsole& console, RandomSource& random);

}  // namespace advert
