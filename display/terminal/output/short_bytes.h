#pragma once
// A short escape sequence built on the stack, so that its length can be weighed before it is sent.

#include <array>
#include <string_view>

namespace display::terminal::output {

class ShortBytes {
  public:
    void put(char c) { bytes_[size_++] = c; }
    void put(std::string_view text) {
        for (char c : text)
            put(c);
    }
    void put_number(int n) {
        if (n >= 10) put_number(n / 10);
        put(static_cast<char>('0' + n % 10));
    }
    int size() const { return size_; }
    std::string_view view() const { return {bytes_.data(), static_cast<std::size_t>(size_)}; }

  private:
    std::array<char, 64> bytes_{};
    int size_ = 0;
};

inline constexpr std::string_view kCsi = "\x1b[";

}  // namespace display::terminal::output
