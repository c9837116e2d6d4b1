#pragma once
// The characters a terminal takes: how the PC's code page 437 screen is spelled to it.

#include <cstdint>

namespace display::cells {

enum class CharacterSet : std::uint8_t {
    Utf8,   // code page 437 shapes as their Unicode characters
    Cp437,  // the bytes themselves, as BBS terminals take them; controls are never sent raw
};

}  // namespace display::cells
