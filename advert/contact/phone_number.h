#pragma once
// The board's phone number as the sysop writes it, "+CC AREA LOCAL", and the two forms the screens
// show: spaced out on the framed screen, and the national form that a caller in the board's own
// country dials.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace advert {

// E.164's longest number: country code, area code and local number together.
inline constexpr std::size_t kMaxPhoneDigits = 15;

struct PhoneNumber {
    std::string_view country;  // 1 to 3 digits
    std::string_view area;     // digits
    std::string_view local;    // groups of digits separated by single blanks or hyphens
};

// "+CC AREA LOCAL": a plus sign, a country code of 1 to 3 digits, an area code of digits and a
// local number of digit groups separated by single blanks or hyphens, the three separated by single
// blanks, at most 15 digits in all; nothing when `text` is not of this form.
std::optional<PhoneNumber> parse_phone_number(std::string_view text);

// Every character of "+CC AREA LOCAL" but a blank followed by a blank: "+ 4 4  2 0  7 9 4 6  0
// ...".
std::string spaced_phone_number(std::string_view text);

// The area code with the trunk prefix 0 in front (none for North America's +1, and none when the
// area code already begins with 0), a blank and the local number: "020 7946 0958".
std::string national_phone_number(const PhoneNumber& number);

// A national form the sysop gives where the trunk-prefix rule is wrong ("03-1234-5678",
// "(555) 123-4567", "8 495 123-45-67"): digits, single blanks, hyphens and parentheses, at least
// one digit, no blank at either end.
bool is_national_phone_number(std::string_view text);

}  // namespace advert
