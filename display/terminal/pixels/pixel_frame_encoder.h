#pragma once
// display/terminal/pixels/: pictures for terminals that draw pixels.
//
// Mode 0x13 pictures for terminals that draw pixels (sixel, kitty graphics): the 320 x 200 frame
// over the cells it covers, in the terminal's picture protocol.

#include <optional>
#include <string>
#include <string_view>

#include "display/pictures/rgb_image.h"
#include "display/terminal/pixels/kitty_encoder.h"
#include "display/terminal/pixels/pixel_protocol.h"
#include "display/terminal/pixels/sixel_encoder.h"

namespace display::terminal::pixels {

// The bytes that take a picture of `protocol` off the screen: kitty deletes it, a sixel picture is
// cleared with the screen it was drawn into. Safe to send when there is no picture.
std::string_view picture_removal(PixelProtocol protocol);

class PixelFrameEncoder {
  public:
    // The picture covers `columns` x `rows` cells from the top-left of the terminal, whose cells
    // are cell_width_px x cell_height_px pixels. protocol is Sixel or Kitty; a kitty terminal
    // scales the picture itself and needs no cell size.
    PixelFrameEncoder(PixelProtocol protocol, int columns, int rows, int cell_width_px,
                      int cell_height_px);

    // Appends the bytes that draw `picture` (320 x 200) over those cells, the cursor placed at the
    // top-left cell first and left where the protocol leaves it.
    void encode(const pictures::RgbImage& picture, std::string& out);
    // Appends the bytes that take the picture off the screen again.
    void remove(std::string& out) const;

  private:
    // Sixel pictures are enlarged to the cells' pixels by repeating whole pixels.
    std::optional<SixelEncoder> sixel_;
    std::optional<KittyEncoder> kitty_;
};

}  // namespace display::terminal::pixels
