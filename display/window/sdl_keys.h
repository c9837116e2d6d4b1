#pragma once
// The BIOS keyboard word (scan code high, character low) that the PC's US keyboard gives for a key
// pressed in the window, as int 16h AH=00h reads it: ASCII with its scan code, extended keys as 0
// and the scan code, Ctrl and Alt combinations as the BIOS makes them. Keys the PC has no word for
// (lone modifiers, keys only an enhanced read would see) give nothing.
//
// Characters come from the host's layout where the key has one; shifted symbols follow the US
// keyboard, as the PC's BIOS did whatever was printed on the keys.

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace display::window {

std::optional<std::uint16_t> bios_key(SDL_Keycode key, SDL_Scancode scancode,
                                      std::uint16_t modifiers);

// Alt+Enter belongs to the window (full screen), not to the PC.
bool is_full_screen_toggle(SDL_Keycode key, std::uint16_t modifiers);

}  // namespace display::window
