#pragma once
// The small pieces the contact settings' forms are read with.

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace advert {

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool is_letter_or_digit(char c) {
    return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool all_digits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, is_digit);
}

// `text` before and after its first `separator`; nothing when it has none.
constexpr std::optional<std::pair<std::string_view, std::string_view>> split_at(
    std::string_view text, char separator) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    return std::pair{text.substr(0, at), text.substr(at + 1)};
}

}  // namespace advert
