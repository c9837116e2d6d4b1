#pragma once
// Sixel pictures of a screen with at most 256 colours (as mode 0x13 has), enlarged to a size in
// pixels by repeating whole pixels. Each colour of the picture gets a register of its own, so
// colours come out as they are (to the percent steps of sixel colours) and fades stay smooth.
// Every pixel is painted: each band of six rows first in its commonest colour from edge to edge,
// then the other colours over it, so the background costs a few bytes a band. Every band goes out
// in every frame: terminals such as mlterm give the cells a new picture covers only that picture,
// so bands left unpainted would show the terminal's background, not the frame before.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/pictures/rgb_image.h"
#include "display/terminal/pixels/pixel_protocol.h"

namespace display::terminal::pixels {

// The protocol: found among the device attributes, its pictures drawn at the cells' size.
extern const PixelProtocol kSixelGraphics;

class SixelEncoder final : public PictureEncoder {
  public:
    // Pictures are drawn width x height pixels.
    SixelEncoder(int width, int height);

    // Appends one DCS sixel sequence of `picture` at the encoder's size, every pixel painted. A
    // picture of more than 256 colours shows each further colour as the nearest earlier one.
    void encode(const pictures::RgbImage& picture, std::string& out) override;

  private:
    static constexpr int kRegisters = 256;

    void map_to_source(const pictures::RgbImage& picture);
    void assign_registers(const pictures::RgbImage& picture, std::string& out);
    void gather_band(int top, int rows);
    void encode_band(int top, std::string& out);
    void emit_register_row(int colour, std::string& out);

    int width_, height_;
    int source_width_ = 0, source_height_ = 0;
    // The drawn columns of source column x are column_start_[x] to column_start_[x + 1] - 1; a
    // band's sixels are worked out once for each source column and repeated.
    std::vector<int> column_start_;
    std::vector<int> source_row_;          // the source row under each drawn one
    std::vector<std::uint8_t> registers_;  // the picture as colour registers
    // kRegisters rows of source_width_ sixels, zero outside the colours' spans in the band.
    std::vector<std::uint8_t> band_bits_;
    std::array<pictures::Rgb, kRegisters> palette_{};
    int palette_size_ = 0;
    // The colours of the band being encoded: the drawn pixels of each and the source columns
    // from its first to its last.
    std::array<int, kRegisters> band_pixels_{};
    std::array<int, kRegisters> band_first_{}, band_last_{};
};

}  // namespace display::terminal::pixels
