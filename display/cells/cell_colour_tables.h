#pragma once
// What the colours of one frame become in cells: worked out once a frame for the few colours a
// frame can use, so that each cell takes its colours with a look-up.

#include <array>
#include <cstdint>

#include "display/cells/cell_screen.h"
#include "display/cells/cell_screen_options.h"
#include "pc/visible_state.h"

namespace display::cells {

struct CellColourTables {
    // Indexed by text colour number in text mode, by pixel value in mode 0x13.
    std::array<std::uint32_t, pc::kDacEntries> foreground{};
    std::array<std::uint32_t, pc::kDacEntries> background{};  // 0 to 7 in Standard16 screens
    // Mode 0x13: the foregrounds of recognised characters. A character that is lit at all is never
    // given the colour of the black around it, however dim it is, so that it can be read.
    std::array<std::uint32_t, pc::kDacEntries> character{};
    std::array<std::uint32_t, 16> palette{};  // the screen's palette
};

// The 16 text colours, as the attribute controller and the DAC show them.
void fill_text_colour_tables(const pc::VisibleState& state, CellScreenOptions options,
                             CellColourTables& tables);

// The 256 pixel values of mode 0x13, each showing its DAC entry.
void fill_graphics_colour_tables(const pc::VisibleState& state, CellScreenOptions options,
                                 CellColourTables& tables);

}  // namespace display::cells
