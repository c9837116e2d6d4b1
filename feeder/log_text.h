#pragma once
// The text of a record field as the mailer's log may hold it. The caller chooses NAME and CITY, and
// the log is read by text-file rules: a CR or an LF ends a line and the byte 26 ends the file. Such
// a byte copied from a field would split a report line (forging log lines of its own) or hide
// every line after it, the mailer's own included. The log is also read on terminals (a sysop's
// `tail -f`), where an ESC, a BEL or any other control code would act. So every control code (0 to
// 31) and DEL is written as a blank, which keeps the columns of the line; every other byte is
// copied as stored.

#include <cstddef>

#include "common/short_string.h"

namespace bbs::feeder {

inline constexpr bool is_control_byte(char byte) {
    const auto code = static_cast<unsigned char>(byte);
    return code < 32 || code == 127;
}

template <std::size_t N>
ShortString<N> log_text(const ShortString<N>& field) {
    ShortString<N> text = field;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (is_control_byte(text[i])) text.data()[i] = ' ';
    }
    return text;
}

}  // namespace bbs::feeder
