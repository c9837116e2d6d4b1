#pragma once
// display/terminal/pixels/: pictures for terminals that draw pixels.
//
// Mode 0x13 pictures for terminals that draw pixels: the 320 x 200 frame over the cells it covers,
// in the terminal's picture protocol (pixel_protocols.h).

#include <memory>
#include <string>
#include <string_view>

#include "display/pictures/rgb_image.h"
#include "display/terminal/pixels/pixel_protocol.h"

namespace display::terminal::pixels {

class PixelFrameEncoder {
  public:
    // The picture covers `columns` x `rows` cells from the top-left of the terminal, whose cells
    // are cell_width_px x cell_height_px pixels, in `protocol`; with no protocol (nullptr), or one
    // that cannot draw those cells, nothing is drawn.
    PixelFrameEncoder(const PixelProtocol* protocol, int columns, int rows, int cell_width_px,
                      int cell_height_px);

    // Appends the bytes that draw `picture` (320 x 200) over those cells, the cursor placed at the
    // top-left cell first and left where the protocol leaves it.
    void encode(const pictures::RgbImage& picture, std::string& out);
    // Appends the bytes that take the picture off the screen again.
    void remove(std::string& out) const;

  private:
    std::unique_ptr<PictureEncoder> encoder_;
    std::string_view removal_;
};

}  // namespace display::terminal::pixels
