#pragma once
// Kitty graphics pictures of the 320 x 200 screen: its own pixels as 24-bit RGB, zlib-compressed
// and in base64, placed over a number of cells that the terminal scales it to. Each frame
// replaces the one image the display keeps on the terminal. Only this file's .cpp talks to zlib.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/pictures/rgb_image.h"
#include "display/terminal/pixels/pixel_protocol.h"

namespace display::terminal::pixels {

// The protocol: found by a query the terminal answers OK, its pictures scaled by the terminal.
extern const PixelProtocol kKittyGraphics;

class KittyEncoder final : public PictureEncoder {
  public:
    // The picture covers `columns` x `rows` cells from the cursor.
    KittyEncoder(int columns, int rows);
    ~KittyEncoder() override;
    KittyEncoder(const KittyEncoder&) = delete;
    KittyEncoder& operator=(const KittyEncoder&) = delete;

    // Appends the commands that put `picture` in the place of the previous one.
    void encode(const pictures::RgbImage& picture, std::string& out) override;

  private:
    struct Compressor;
    std::unique_ptr<Compressor> compressor_;
    int columns_, rows_;
    std::vector<std::uint8_t> compressed_;  // kept from frame to frame, as is the text
    std::string text_;
};

}  // namespace display::terminal::pixels
