#pragma once
// Sixel pictures of a screen with at most 256 colours (as mode 0x13 has), enlarged to a size in
// pixels by repeating whole pixels. Each colour of the picture gets a register of its own, so
// colours come out as they are (to the percent steps of sixel colours) and fades stay smooth.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/pictures/rgb_image.h"

namespace display::pixels {

class SixelEncoder {
  public:
    // Pictures are drawn width x height pixels.
    SixelEncoder(int width, int height);

    // Appends one DCS sixel sequence of `picture` at the encoder's size, every pixel painted. A
    // picture of more than 256 colours shows each further colour as the nearest earlier one.
    void encode(const pictures::RgbImage& picture, std::string& out);

  private:
    static constexpr int kRegisters = 256;

    void map_to_source(const pictures::RgbImage& picture);
    void assign_registers(const pictures::RgbImage& picture, std::string& out);
    void encode_band(int top, std::string& out);
    void emit_register_row(int colour, std::string& out) const;

    int width_, height_;
    int source_width_ = 0, source_height_ = 0;
    std::vector<int> source_column_, source_row_;  // the source pixel under each drawn one
    std::vector<std::uint8_t> registers_;          // the picture as colour registers
    std::vector<std::uint8_t> band_bits_;          // kRegisters rows of width_ sixels
    std::array<pictures::Rgb, kRegisters> palette_{};
    int palette_size_ = 0;
    std::array<bool, kRegisters> in_band_{};
};

}  // namespace display::pixels
