#pragma once
// A setting's value as a one-line message shows it: in quotes, each control character (0 to 31)
// written as \xNN, so that a line break in it cannot break the message nor an ESC begin a
// sequence on the terminal that shows it. Bytes from 128 up are left alone, as they are the UTF-8
// of names.

#include <string>
#include <string_view>

namespace display {

inline std::string quoted_value(std::string_view text) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32) {
            quoted += "\\x";
            quoted += kHexDigits[code >> 4];
            quoted += kHexDigits[code & 15];
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

}  // namespace display
