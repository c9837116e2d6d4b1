#pragma once
// The 8 x 8 character shapes that mode 0x13 pictures are read back by, in the VGA BIOS ROM the
// machine runs with.

#include "display/cells/cell_screen_options.h"
#include "pc/vga_rom.h"

namespace display::cells {

// The 8 x 8 shapes in place, for as long as the ROM lives.
inline Font8x8 font_8x8_of(const pc::VgaRom& rom) {
    return Font8x8(rom.bytes().subspan(rom.font_8x8_offset(), kFont8x8Bytes).data(), kFont8x8Bytes);
}

}  // namespace display::cells
