#include "display/terminal/pixels/sixel_encoder.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace display::terminal::pixels {
namespace {

constexpr int kBandRows = 6;
// A sixel picture lies in the cells it was drawn into: it goes with the screen cleared.
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";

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

bool among_device_attributes(const input::TerminalReplies& replies) {
    return replies.sixel;
}

// A sixel picture that reaches the terminal's last row scrolls it, so on a terminal of just the
// screen's rows it leaves the last row out.
int rows_above_the_last(int screen_rows, int terminal_rows) {
    return terminal_rows == screen_rows ? screen_rows - 1 : screen_rows;
}

// Pictures are enlarged to the cells' pixels by repeating whole pixels.
std::unique_ptr<PictureEncoder> make_encoder(int columns, int rows, int cell_width_px,
                                             int cell_height_px) {
    if (cell_width_px <= 0 || cell_height_px <= 0) return nullptr;
    return std::make_unique<SixelEncoder>(columns * cell_width_px, rows * cell_height_px);
}

}  // namespace

const PixelProtocol kSixelGraphics{.setting_name = "sixel",
                                   .question = "",
                                   .answered = among_device_attributes,
                                   .needs_cell_size = true,
                                   .picture_rows = rows_above_the_last,
                                   .make_encoder = make_encoder,
                                   .removal = kClearScreen};

SixelEncoder::SixelEncoder(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      source_row_(static_cast<std::size_t>(height_)) {}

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
    // Drawn column x shows source column x * source_width_ / width_, row y likewise.
    column_start_.assign(static_cast<std::size_t>(source_width_) + 1, width_);
    for (int x = width_ - 1; x >= 0; --x)
        column_start_[static_cast<std::size_t>(x) * source_width_ / width_] = x;
    for (int source = source_width_ - 1; source >= 0; --source)
        column_start_[source] = std::min(column_start_[source], column_start_[source + 1]);
    for (int y = 0; y < height_; ++y)
        source_row_[y] = y * source_height_ / height_;
    registers_.resize(static_cast<std::size_t>(source_width_) * source_height_);
    band_bits_.assign(static_cast<std::size_t>(kRegisters) * source_width_, 0);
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

// Works out the sixels of each colour in the band's `rows` rows from `top`, for each source
// column, with the colours' pixel counts and spans. Drawn rows that repeat a source row add their
// bit to the same pass over it.
void SixelEncoder::gather_band(int top, int rows) {
    for (int y = 0; y < rows;) {
        const int source_row = source_row_[top + y];
        std::uint8_t bits = 0;
        int repeats = 0;
        for (; y < rows && source_row_[top + y] == source_row; ++y, ++repeats)
            bits |= static_cast<std::uint8_t>(1 << y);
        const std::uint8_t* source =
            &registers_[static_cast<std::size_t>(source_row) * source_width_];
        // A run of one colour at a time: the screen is mostly long runs of black.
        for (int x = 0; x < source_width_;) {
            const std::uint8_t colour = source[x];
            int end = x + 1;
            while (end < source_width_ && source[end] == colour)
                ++end;
            if (band_pixels_[colour] == 0) band_first_[colour] = band_last_[colour] = x;
            band_first_[colour] = std::min(band_first_[colour], x);
            band_last_[colour] = std::max(band_last_[colour], end - 1);
            band_pixels_[colour] += repeats * (column_start_[end] - column_start_[x]);
            std::uint8_t* row_bits = &band_bits_[static_cast<std::size_t>(colour) * source_width_];
            for (int run = x; run < end; ++run)
                row_bits[run] |= bits;
            x = end;
        }
    }
}

// Six rows from `top`: the commonest colour across the whole band, then each other colour
// present over it, one pass of the row each.
void SixelEncoder::encode_band(int top, std::string& out) {
    const int rows = std::min(kBandRows, height_ - top);
    gather_band(top, rows);
    const int common = static_cast<int>(
        std::max_element(band_pixels_.begin(), band_pixels_.begin() + palette_size_) -
        band_pixels_.begin());
    out.push_back('#');
    append_number(common, out);
    const char whole_band = static_cast<char>('?' + (1 << rows) - 1);
    if (width_ >= 4) {
        out.push_back('!');
        append_number(width_, out);
        out.push_back(whole_band);
    } else {
        out.append(static_cast<std::size_t>(width_), whole_band);
    }
    for (int colour = 0; colour < palette_size_; ++colour) {
        if (band_pixels_[colour] == 0) continue;
        if (colour != common) {
            out.push_back('$');
            emit_register_row(colour, out);
        }
        std::fill(
            &band_bits_[static_cast<std::size_t>(colour) * source_width_ + band_first_[colour]],
            &band_bits_[static_cast<std::size_t>(colour) * source_width_ + band_last_[colour] + 1],
            0);
        band_pixels_[colour] = 0;
    }
}

// One colour's sixels across the band up to its last, runs of four or more as repeats.
void SixelEncoder::emit_register_row(int colour, std::string& out) {
    out.push_back('#');
    append_number(colour, out);
    const std::uint8_t* bits = &band_bits_[static_cast<std::size_t>(colour) * source_width_];
    const auto emit = [&out](int run, std::uint8_t sixel_bits) {
        const char sixel = static_cast<char>('?' + sixel_bits);
        if (run >= 4) {
            out.push_back('!');
            append_number(run, out);
            out.push_back(sixel);
        } else {
            out.append(static_cast<std::size_t>(run), sixel);
        }
    };
    if (band_first_[colour] > 0) emit(column_start_[band_first_[colour]], 0);
    for (int x = band_first_[colour]; x <= band_last_[colour];) {
        int next = x + 1;
        while (next <= band_last_[colour] && bits[next] == bits[x])
            ++next;
        emit(column_start_[next] - column_start_[x], bits[x]);
        x = next;
    }
}

}  // namespace display::terminal::pixels
