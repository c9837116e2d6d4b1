#pragma once
// Base64 (the standard alphabet, with padding), as terminal protocols carry binary data.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace display::terminal::pixels {

// The length of the base64 text of `size` bytes.
constexpr std::size_t base64_length(std::size_t size) {
    return (size + 2) / 3 * 4;
}

// Appends the base64 text of `bytes` to `out`.
void append_base64(std::span<const std::uint8_t> bytes, std::string& out);

}  // namespace display::terminal::pixels
