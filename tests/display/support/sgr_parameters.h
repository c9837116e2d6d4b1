#pragma once
// The colour parameters a terminal was sent: every parameter of every SGR (CSI ... m) in a
// display's output, for tests that judge the colours by what a terminal is told.

#include <set>
#include <string_view>

namespace display::testing {

// The parameters of the SGRs in `bytes`; an empty parameter (CSI m) counts as 0. A 24-bit colour's
// components (38;2;r;g;b) count as parameters too.
inline std::set<int> sgr_parameters(std::string_view bytes) {
    std::set<int> found;
    for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
         at = bytes.find("\x1b[", at + 1)) {
        std::size_t end = at + 2;
        while (end < bytes.size() &&
               (bytes[end] == ';' || (bytes[end] >= '0' && bytes[end] <= '9')))
            ++end;
        if (end >= bytes.size() || bytes[end] != 'm') continue;
        int value = 0;
        for (std::size_t i = at + 2; i <= end; ++i) {
            if (bytes[i] == ';' || i == end) {
                found.insert(value);
                value = 0;
            } else {
                value = value * 10 + (bytes[i] - '0');
            }
        }
    }
    return found;
}

}  // namespace display::testing
