#pragma once
// The bulletin is an ANSI screen shown to every caller, and its rows carry texts from the mailer's
// log: a caller's name, a location, a remote system's handshake. A control byte among them would
// act on every caller's terminal: ESC starts a sequence that can clear the screen, make rows blink
// or conceal the rest, and the other C0 controls that a terminal acts on ring, move the cursor,
// clear or end lines, or switch the character set. Each such byte is written as a blank. The other
// codes below 32 and those from 128 are pictures of code page 437 that BBS terminals draw as
// glyphs (faces, card suits, arrows, box lines), and are written as they are.

#include <array>
#include <cstddef>
#include <string_view>

namespace bbs::zembran {

inline constexpr std::array<bool, 256> kActedOnByTerminals = [] {
    std::array<bool, 256> acted_on{};
    // NUL, BEL, BS, HT, LF, VT, FF, CR, SO, SI, the end-of-file mark, ESC and DEL.
    for (int code : {0, 7, 8, 9, 10, 11, 12, 13, 14, 15, 26, 27, 127})
        acted_on[static_cast<std::size_t>(code)] = true;
    return acted_on;
}();

inline constexpr bool is_acted_on_by_terminals(char byte) {
    return kActedOnByTerminals[static_cast<unsigned char>(byte)];
}

// Copies text to out (room for text.size() bytes), each byte a terminal acts on as a blank; gives
// the part of out written.
inline std::string_view shown_text(std::string_view text, char* out) {
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = is_acted_on_by_terminals(text[i]) ? ' ' : text[i];
    return {out, text.size()};
}

}  // namespace bbs::zembran
