#pragma once
// The Quillmoor BBS's contact data as the advert shows it. The forms and lengths are fixed by the
// screens' layout; the numbers and node addresses are the board's own.

#include <string_view>

namespace advert {

// Country code 44, area code 01632, local number 960123, every character followed by a blank and
// one blank more after each code: 30 characters.
inline constexpr std::string_view PhoneNumberSpaced = "+ 4 4  0 1 6 3 2  9 6 0 1 2 3 ";

// FidoNet node 2:250/999 and RANet node 88:4401/999: 34 characters.
inline constexpr std::string_view NetworkLine = " Fido 2:250/999 RANet 88:4401/999 ";

// The phone number in national form: 44 characters.
inline constexpr std::string_view RingNowLine = " RING NOW - 01632 960123 : The Quillmoor BBS";

static_assert(PhoneNumberSpaced.size() == 30);
static_assert(NetworkLine.size() == 34);
static_assert(RingNowLine.size() == 44);

}  // namespace advert
