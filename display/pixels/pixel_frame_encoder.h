#pragma once
// display/pixels/: pictures for terminals that draw pixels.
//
// Mode 0x13 pictures for terminals that draw pixels (sixel, kitty graphics): the 320 x 200 frame,
// scaled to the cells it covers, as the terminal's picture protocol. Only this file's .cpp talks to
// the image library.

#include <memory>
#include <string>

#include "display/pictures/rgb_image.h"
#include "display/pixels/pixel_protocol.h"

namespace display::pixels {

class PixelFrameEncoder {
  public:
    // The picture covers `columns` x `rows` cells from the top-left of the terminal, whose cells
    // are cell_width_px x cell_height_px pixels. protocol is Sixel or Kitty.
    PixelFrameEncoder(PixelProtocol protocol, int columns, int rows, int cell_width_px,
                      int cell_height_px);
    ~PixelFrameEncoder();
    PixelFrameEncoder(const PixelFrameEncoder&) = delete;
    PixelFrameEncoder& operator=(const PixelFrameEncoder&) = delete;

    // Appends the bytes that draw `picture` (320 x 200) over those cells, the cursor placed at the
    // top-left cell first and left where the protocol leaves it.
    void encode(const pictures::RgbImage& picture, std::string& out);
    // Appends the bytes that take the picture off the screen again (kitty: delete it; sixel: none,
    // the cells drawn next cover it).
    void remove(std::string& out);

  private:
    struct Canvas;
    std::unique_ptr<Canvas> canvas_;
    PixelProtocol protocol_;
    int columns_, rows_, cell_width_px_, cell_height_px_;
};

}  // namespace display::pixels
