#pragma once
// UTF-8 text as the tests of the bulletin's copies and their fuzz target read it: whether it is
// well-formed, and the code page 437 bytes it spells.

#include <cstdint>
#include <string>
#include <string_view>

#include "display/cells/cp437_characters.h"

namespace tools_testing {

// The code page 437 bytes of a UTF-8 copy, each character mapped back to its code.
inline std::string cp437_of(std::string_view utf8) {
    std::string bytes;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<std::uint8_t>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            c = c << 6 | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3F);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else {
            const auto found = display::cells::unicode_to_cp437(c);
            // A NUL, which draws nothing, keeps a picture below 32 from being read as the BBS's
            // code that the byte 1 is right after a step back.
            if (found.found && found.code < 32) bytes += '\0';
            bytes += found.found ? static_cast<char>(found.code) : '?';
        }
        i += length;
    }
    return bytes;
}

// Whether the text is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
inline bool is_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4;
            c = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = c << 6 | (next & 0x3F);
        }
        if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c < 0xE000))) ||
            (length == 4 && (c < 0x10000 || c > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

}  // namespace tools_testing
