#pragma once
// A text of at most N single-byte characters with its current length. Assigning a longer value
// keeps its first N characters: the maximum length of every text field is part of the system's
// behaviour (log column widths, record field sizes, screen texts).

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace bbs {

template <std::size_t N>
class ShortString {
    static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 characters");

  public:
    static constexpr std::size_t kMaxLength = N;

    constexpr ShortString() = default;
    constexpr ShortString(std::string_view text) { assign(text); }  // NOLINT: implicit on purpose
    constexpr ShortString(const char* text) { assign(text); }       // NOLINT: implicit on purpose

    constexpr void assign(std::string_view text) {
        length_ = static_cast<std::uint8_t>(text.size() < N ? text.size() : N);
        for (std::size_t i = 0; i < length_; ++i)
            chars_[i] = text[i];
    }

    // Direct filling for readers: write up to N characters into data(), then set the length.
    constexpr char* data() { return chars_.data(); }
    constexpr void set_length(std::size_t length) {
        length_ = static_cast<std::uint8_t>(length < N ? length : N);
    }

    constexpr std::string_view view() const { return {chars_.data(), length_}; }
    constexpr operator std::string_view() const { return view(); }  // NOLINT: implicit on purpose
    constexpr std::size_t size() const { return length_; }
    constexpr bool empty() const { return length_ == 0; }
    constexpr char operator[](std::size_t i) const { return chars_[i]; }

    // Byte-wise comparison of unsigned values; a text that is the start of another sorts first.
    friend constexpr bool operator==(const ShortString& a, std::string_view b) {
        return a.view() == b;
    }
    friend constexpr std::strong_ordering operator<=>(const ShortString& a, std::string_view b) {
        return a.view() <=> b;
    }
    template <std::size_t M>
    friend constexpr bool operator==(const ShortString& a, const ShortString<M>& b) {
        return a.view() == b.view();
    }

  private:
    std::array<char, N> chars_{};
    std::uint8_t length_ = 0;
};

}  // namespace bbs
