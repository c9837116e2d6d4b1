#pragma once
// The two cuts that turn log fields into bulletin columns.

#include <cstddef>
#include <string_view>

#include "common/short_string.h"

namespace bbs::zembran {

// The connect speed as the bulletin shows it.
using ConnectSpeed = ShortString<14>;

// The connect speed from the connect text of an incoming-call line: what follows CONNECT (or,
// without it, what follows the first 6 characters), at most 6 characters, a 5-character result
// moved right by one blank so that four-digit speeds line up under five-digit ones.
ConnectSpeed speed_cut(std::string_view connect_text);

// How many characters of a caller or location text stay: those before its first comma, at most
// 20; none when there is no comma.
std::size_t text_cut_length(std::string_view text);

template <std::size_t N>
void text_cut(ShortString<N>& text) {
    text.set_length(text_cut_length(text));
}

}  // namespace bbs::zembran
