#pragma once
// The wave scroller's drawing in mode 0x13 memory: one frame of both lines, made of character
// cells. Used by the scroller alone; declared here so that each piece can be checked on its own.

#include <cstdint>

#include "advert/wave_scroller_state.h"
#include "pc/machine.h"

namespace advert {

// Sets pixels x to x + 7 of rows y and y + 1 to 0, as four 16-bit zero words a row.
void clear_strip(pc::Machine& pc, std::uint16_t x, std::uint16_t y);

// Rewrites the block 8 pixels wide from x and 12 rows high from y - 2: the glyph of code from the
// font at rows y to y + 7 in colour on 0, and two rows of 0 above and below it.
void draw_glyph(pc::Machine& pc, pc::FarPointer font, std::uint8_t code, std::uint16_t x,
                std::uint16_t y, std::uint8_t colour);

// Draws both lines for the frame counter's value: column i (1 to 38) at x = 8 i, its height and
// colour taken from wave_table at indices that advance with the frame.
void draw_scroller_frame(pc::Machine& pc, const WaveScroller& scroller, std::uint8_t frame);

}  // namespace advert
