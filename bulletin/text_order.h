#pragma once
// The order of log texts: byte by byte as unsigned values, a text that is the start of another
// sorts first, equal only with the same length and bytes. Written out for the few-character
// fields of the skips, which compare every line of the log: a library compare call costs more
// than the comparison itself.

#include <cstddef>
#include <string_view>

namespace bbs::zembran {

inline int compare_texts(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

inline bool same_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// True when low <= text <= high.
inline bool sorts_within(std::string_view text, std::string_view low, std::string_view high) {
    return compare_texts(text, low) >= 0 && compare_texts(text, high) <= 0;
}

}  // namespace bbs::zembran
