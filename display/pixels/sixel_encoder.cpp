#include "display/pixels/sixel_encoder.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace display::pixels {
namespace {

constexpr int kBandRows = 6;

void append_number(int n, std::string& out) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

// Sixel colours are percentages.
int percent(std::uint8_t component) {
    return (component * 100 + 127) / 255;
}

int distance(pictures::Rgb a, pictures::Rgb b) {
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

}  // namespace

SixelEncoder::SixelEncoder(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      source_column_(static_cast<std::size_t>(width_)),
      source_row_(static_cast<std::size_t>(height_)),
      band_bits_(static_cast<std::size_t>(kRegisters) * static_cast<std::size_t>(width_)) {}

void SixelEncoder::encode(const pictures::RgbImage& picture, std::string& out) {
    if (width_ == 0 || height_ == 0 || picture.width() <= 0 || picture.height() <= 0) return;
    map_to_source(picture);
    // P2 = 1: pixels that are not painted keep what is under them; all of ours are painted.
    out.append("\x1bP0;1;0q\"1;1;");
    append_number(width_, out);
    out.push_back(';');
    append_number(height_, out);
    assign_registers(picture, out);
    for (int top = 0; top < height_; top += kBandRows) {
        if (top > 0) out.push_back('-');
        encode_band(top, out);
    }
    out.append("\x1b\\");
}

void SixelEncoder::map_to_source(const pictures::RgbImage& picture) {
    if (picture.width() == source_width_ && picture.height() == source_height_) return;
    source_width_ = picture.width();
    source_height_ = picture.height();
    for (int x = 0; x < width_; ++x)
        source_column_[x] = x * source_width_ / width_;
    for (int y = 0; y < height_; ++y)
        source_row_[y] = y * source_height_ / height_;
    registers_.resize(static_cast<std::size_t>(source_width_) * source_height_);
}

// Gives each colour of the picture a register in order of appearance and defines the registers.
void SixelEncoder::assign_registers(const pictures::RgbImage& picture, std::string& out) {
    palette_size_ = 0;
    pictures::Rgb last{};
    int last_register = -1;
    for (int y = 0; y < source_height_; ++y) {
        for (int x = 0; x < source_width_; ++x) {
            const pictures::Rgb colour = picture.at(x, y);
            // Neighbours mostly share a colour (black, above all): skip the search for them.
            if (last_register < 0 || colour != last) {
                const auto known =
                    std::find(palette_.begin(), palette_.begin() + palette_size_, colour);
                if (known != palette_.begin() + palette_size_) {
                    last_register = static_cast<int>(known - palette_.begin());
                } else if (palette_size_ < kRegisters) {
                    palette_[palette_size_] = colour;
                    last_register = palette_size_++;
                } else {
                    last_register = static_cast<int>(
                        std::min_element(palette_.begin(), palette_.end(),
                                         [&](pictures::Rgb a, pictures::Rgb b) {
                                             return distance(a, colour) < distance(b, colour);
                                         }) -
                        palette_.begin());
                }
                last = colour;
            }
            registers_[static_cast<std::size_t>(y) * source_width_ + x] =
                static_cast<std::uint8_t>(last_register);
        }
    }
    for (int n = 0; n < palette_size_; ++n) {
        out.push_back('#');
        append_number(n, out);
        out.append(";2;");
        append_number(percent(palette_[n].red), out);
        out.push_back(';');
        append_number(percent(palette_[n].green), out);
        out.push_back(';');
        append_number(percent(palette_[n].blue), out);
    }
}

// Six rows from `top`: the sixels of each colour present in them, one pass of the row each.
void SixelEncoder::encode_band(int top, std::string& out) {
    const int rows = std::min(kBandRows, height_ - top);
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* source =
            &registers_[static_cast<std::size_t>(source_row_[top + y]) * source_width_];
        const auto bit = static_cast<std::uint8_t>(1 << y);
        for (int x = 0; x < width_; ++x) {
            const std::uint8_t colour = source[source_column_[x]];
            if (!in_band_[colour]) {
                in_band_[colour] = true;
                std::fill_n(&band_bits_[static_cast<std::size_t>(colour) * width_], width_, 0);
            }
            band_bits_[static_cast<std::size_t>(colour) * width_ + x] |= bit;
        }
    }
    bool first = true;
    for (int colour = 0; colour < palette_size_; ++colour) {
        if (!in_band_[colour]) continue;
        in_band_[colour] = false;
        if (!first) out.push_back('$');
        first = false;
        emit_register_row(colour, out);
    }
}

// One colour's sixels across the band, runs of four or more as repeats, trailing blanks left out.
void SixelEncoder::emit_register_row(int colour, std::string& out) const {
    out.push_back('#');
    append_number(colour, out);
    const std::uint8_t* bits = &band_bits_[static_cast<std::size_t>(colour) * width_];
    int end = width_;
    while (end > 0 && bits[end - 1] == 0)
        --end;
    for (int x = 0; x < end;) {
        int run = 1;
        while (x + run < end && bits[x + run] == bits[x])
            ++run;
        const char sixel = static_cast<char>('?' + bits[x]);
        if (run >= 4) {
            out.push_back('!');
            append_number(run, out);
            out.push_back(sixel);
        } else {
            out.append(static_cast<std::size_t>(run), sixel);
        }
        x += run;
    }
}

}  // namespace display::pixels
