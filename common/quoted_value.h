#pragma once
// A value or a path as a one-line message shows it: in double quotes, with every byte that a
// terminal could act on written as \xNN, so that nothing in it can break the message or begin a
// control sequence on the terminal that shows it: the C0 controls (0 to 31), DEL (127), the C1
// controls (128 to 159) both as raw bytes and as UTF-8 (U+0080 to U+009F; an 8-bit terminal takes
// U+009B as CSI), and every byte that is not part of well-formed UTF-8. The rest of UTF-8, the
// names of places and people, is shown as it is.

#include <string>
#include <string_view>

namespace bbs {

std::string quoted_value(std::string_view text);

}  // namespace bbs
