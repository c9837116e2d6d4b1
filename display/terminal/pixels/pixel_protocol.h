#pragma once
// The ways a terminal may take a picture of pixels.

#include <cstdint>

namespace display::terminal::pixels {

enum class PixelProtocol : std::uint8_t { None, Sixel, Kitty };

}  // namespace display::terminal::pixels
