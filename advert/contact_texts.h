#pragma once
// The board's contact data as the advert shows it. The forms and lengths are fixed by the screens'
// layout; the numbers and node addresses are the board's own, built in or set by the sysop
// (contact_settings.h).

#include <array>
#include <cstddef>
#include <string_view>

namespace advert {

inline constexpr std::size_t kPhoneNumberSpacedLength = 30;
inline constexpr std::size_t kNetworkLineLength = 34;
inline constexpr std::size_t kRingNowLineLength = 44;

// Texts of fixed length, kept in the advert's state like every other datum of it.
template <std::size_t N>
struct FixedText {
    std::array<char, N> characters{};

    constexpr std::string_view view() const { return {characters.data(), N}; }
    static constexpr FixedText from(std::string_view text) {
        FixedText fixed;
        for (std::size_t i = 0; i < N; ++i)
            fixed.characters[i] = i < text.size() ? text[i] : ' ';
        return fixed;
    }
};

struct ContactTexts {
    // "+CC AREA LOCAL" with every character followed by a blank and one blank more after each
    // code, padded with blanks to 30 characters (the framed screen).
    FixedText<kPhoneNumberSpacedLength> spaced_phone_number;
    // " Fido ", the FidoNet node, " RANet ", the RANet node, padded with blanks to 34 characters;
    // either network may be left out.
    FixedText<kNetworkLineLength> network_line;
    // " RING NOW - ", the number in national form "AREA LOCAL", " : The Quillmoor BBS", padded
    // with blanks to 44 characters.
    FixedText<kRingNowLineLength> ring_now_line;
};

// The Quillmoor BBS: +44 01632 960123, FidoNet 2:250/999, RANet 88:4401/999.
inline constexpr ContactTexts kBuiltInContact = {
    .spaced_phone_number =
        FixedText<kPhoneNumberSpacedLength>::from("+ 4 4  0 1 6 3 2  9 6 0 1 2 3 "),
    .network_line = FixedText<kNetworkLineLength>::from(" Fido 2:250/999 RANet 88:4401/999 "),
    .ring_now_line =
        FixedText<kRingNowLineLength>::from(" RING NOW - 01632 960123 : The Quillmoor BBS"),
};

}  // namespace advert
