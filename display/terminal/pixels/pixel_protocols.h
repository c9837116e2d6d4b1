#pragma once
// The picture protocols the terminal displays know. A new one is a file of its own beside these,
// with its entry (pixel_protocol.h), and its place in this table.

#include <array>

#include "display/terminal/pixels/kitty_encoder.h"
#include "display/terminal/pixels/pixel_protocol.h"
#include "display/terminal/pixels/sixel_encoder.h"

namespace display::terminal::pixels {

// In the order a terminal that answers for more than one is given them: kitty graphics first, as
// the terminal scales its pictures to the cells itself and they come smaller.
inline constexpr std::array<const PixelProtocol*, 2> kPixelProtocols = {&kKittyGraphics,
                                                                        &kSixelGraphics};

}  // namespace display::terminal::pixels
