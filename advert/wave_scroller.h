#pragma once
// The wave scroller: two lines of spaced capitals in the 320 x 200, 256-colour mode, drawn with the
// ROM's 8 x 8 character set; every character column bobs on a sine wave and changes colour, redrawn
// at each vertical retrace until a key is pressed.

#include "advert/palette_fader.h"
#include "advert/text_console.h"
#include "advert/wave_scroller_state.h"
#include "pc/machine.h"

namespace advert {

// Asks the video BIOS (service 0x1130, selector 1) where the graphics character table lies.
void load_rom_font(pc::Machine& pc, WaveScroller& scroller);

// Entry i is 40 + the nearest integer to 25 sin(6 pi i / 255): three sine periods over the table.
void build_wave_table(WaveScroller& scroller);

// Expects mode 0x13 just set and the console's attribute 7. Redraws the two lines at every retrace
// until a key is waiting, then fades out, clears the screen and fades in. The key stays unread.
void run_wave_scroller(pc::Machine& pc, const WaveScroller& scroller, const PaletteFader& fader,
                       TextConsole& console);

}  // namespace advert
