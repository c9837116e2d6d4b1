#pragma once
// Unpacks zlib data, as a kitty terminal does with o=z pictures. Only this file's .cpp talks to
// zlib.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace display::testing {

// The bytes that `data` packs, when it is one whole zlib stream of exactly `size` bytes; nullopt
// otherwise (damaged, cut short, longer or followed by more).
std::optional<std::vector<std::uint8_t>> inflate_zlib(std::span<const std::uint8_t> data,
                                                      std::size_t size);

}  // namespace display::testing
