// Whatever bytes a value or a path holds, its quoted form is well-formed UTF-8 in which no control
// character stands (C0, DEL or C1), and reading its \xNN escapes back gives the bytes again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/quoted_value.h"

namespace {

int hex_digit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The code points of well-formed UTF-8, or false at the first flaw (a plain decoder, no tables).
template <class Visit>
bool each_code_point(std::string_view text, Visit visit) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80       ? 1
                                   : lead >> 5 == 6  ? 2
                                   : lead >> 4 == 14 ? 3
                                   : lead >> 3 == 30 ? 4
                                                     : 0;
        if (length == 0 || i + length > text.size()) return false;
        std::uint32_t code_point = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next >> 6 != 2) return false;
            code_point = code_point << 6 | (next & 0x3Fu);
        }
        static constexpr std::uint32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code_point < kLowest[length] || code_point > 0x10FFFF ||
            (code_point >= 0xD800 && code_point <= 0xDFFF))
            return false;
        visit(code_point);
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view value(reinterpret_cast<const char*>(data), size);
    const std::string quoted = bbs::quoted_value(value);
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') std::abort();
    const bool clean = each_code_point(quoted, [](std::uint32_t code_point) {
        if (code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F)) std::abort();
    });
    if (!clean) std::abort();
    // The escapes stand for the bytes they replace; a backslash of the value stands for itself.
    std::string back;
    const std::string_view inner(quoted.data() + 1, quoted.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner.compare(i, 2, "\\x") == 0 && i + 3 < inner.size() + 0 &&
            hex_digit(inner[i + 2]) >= 0 && hex_digit(inner[i + 3]) >= 0 &&
            back.size() < value.size() && value.compare(back.size(), 2, "\\x") != 0) {
            back += static_cast<char>(hex_digit(inner[i + 2]) * 16 + hex_digit(inner[i + 3]));
            i += 3;
        } else {
            back += inner[i];
        }
    }
    if (back != value) std::abort();
    return 0;
}
