#pragma once
// Code page 437 on terminals: the Unicode character of each code, its UTF-8 bytes, the printable
// stand-ins that a code page 437 terminal is sent for the codes it would take as controls, and
// the ASCII look-alikes of every code for terminals that take 7-bit text only.

#include <cstdint>
#include <string_view>

#include "display/cells/character_set.h"

namespace display::cells {

// The Unicode character that shows code page 437 code `code`; codes 0 and 255 show as a space.
char32_t cp437_to_unicode(std::uint8_t code);

// The code page 437 code that shows `character`, if there is one.
struct Cp437Lookup {
    bool found = false;
    std::uint8_t code = 0;
};
Cp437Lookup unicode_to_cp437(char32_t character);

// The bytes a terminal with `characters` is sent to show `code`: its UTF-8 form, or for code
// page 437 terminals the byte itself, or a look-alike printable byte for 0 to 31 and 127.
std::string_view terminal_bytes(CharacterSet characters, std::uint8_t code);

// The code a terminal with `characters` shows for `code` (what `terminal_bytes` draws).
std::uint8_t shown_code(CharacterSet characters, std::uint8_t code);

// The printable ASCII character (32 to 126) that looks most like code page 437 code `code`, for a
// caller whose terminal takes 7-bit text only: letters without their accents, lines and corners as
// - | = +, shades and blocks as . : #, the pictures below 32 as the nearest mark. Codes 32 to 126
// are themselves.
char ascii_look_alike(std::uint8_t code);

}  // namespace display::cells
