#include "common/quoted_value.h"

#include <cstddef>
#include <cstdint>

namespace bbs {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void append_escaped(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 15];
}

// The length of the well-formed UTF-8 sequence that starts the text, and its code point; 0 when
// it starts with none (a stray continuation byte, an overlong form, a surrogate, a cut sequence).
std::size_t utf8_sequence(std::string_view text, std::uint32_t& code_point) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    std::uint32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, lowest = 0x80, code_point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, lowest = 0x800, code_point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, lowest = 0x10000, code_point = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        code_point = code_point << 6 | (next & 0x3Fu);
    }
    const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    if (code_point < lowest || code_point > 0x10FFFF || surrogate) return 0;
    return length;
}

}  // namespace

std::string quoted_value(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        std::size_t taken = 1;
        if (byte < 0x20 || byte == 0x7F) {
            append_escaped(quoted, byte);
        } else if (byte < 0x80) {
            quoted += text[0];
        } else {
            std::uint32_t code_point = 0;
            taken = utf8_sequence(text, code_point);
            if (taken == 0 || code_point <= 0x9F) {
                taken = taken == 0 ? 1 : taken;
                for (std::size_t i = 0; i < taken; ++i)
                    append_escaped(quoted, static_cast<unsigned char>(text[i]));
            } else {
                quoted.append(text.substr(0, taken));
            }
        }
        text.remove_prefix(taken);
    }
    quoted += '"';
    return quoted;
}

}  // namespace bbs
