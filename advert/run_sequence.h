#pragma once
// The advert's one fixed sequence: greeting, framed screen, contact screen, wave scroller, closing
// line. Each screen is a step of its own over the program's state.

#include "advert/advert_state.h"
#include "advert/contact/contact_texts.h"

namespace pc {
class Machine;
}

namespace advert {

// The whole run, from a fresh state, with the built-in contact data or the board's own.
void run_advert(pc::Machine& pc);
void run_advert_with(pc::Machine& pc, const ContactTexts& contact);

// Break checking off; the processor's name, the greeting; the palette is saved; fades.
void greeting_screen(pc::Machine& pc, AdvertState& state);
// The picture with its texts, the streaming window and the banner on row 24, until a key.
void framed_screen(pc::Machine& pc, AdvertState& state);
// The network addresses, the phone number and the banner on row 11, until a key.
void contact_screen(pc::Machine& pc, AdvertState& state);
// Mode 0x13 and the wave scroller until a key, then back to the start-up text mode.
void wave_scroller_screen(pc::Machine& pc, AdvertState& state);
// The ring-now line; break checking back on and the start-up attribute.
void closing_line(pc::Machine& pc, AdvertState& state);

// Reads and drops every key waiting.
void discard_waiting_keys(pc::Machine& pc);

}  // namespace advert
