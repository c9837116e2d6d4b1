#pragma once
// Reads a sixel picture back into pixels, so that tests can look at what a terminal would draw.
// Knows what the encoder sends: one DCS sequence, raster attributes, RGB colour registers, repeats,
// carriage returns and line feeds.

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/pictures/rgb_image.h"

namespace display::testing {

struct SixelPicture {
    int raster_width = 0, raster_height = 0;  // as the raster attributes give them
    int width = 0, height = 0;                // as far as pixels were painted
    std::vector<std::optional<pictures::Rgb>>
        pixels;  // width x height, unset where nothing was painted
    std::optional<pictures::Rgb> at(int x, int y) const {
        if (x >= width || y >= height) return std::nullopt;
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
};

// The picture in `text`, which must be exactly one DCS sixel sequence; nullopt if it is not one.
inline std::optional<SixelPicture> decode_sixel(std::string_view text) {
    if (!text.starts_with("\x1bP") || !text.ends_with("\x1b\\")) return std::nullopt;
    const std::size_t q = text.find('q');
    if (q == std::string_view::npos) return std::nullopt;
    const std::string_view body = text.substr(q + 1, text.size() - q - 3);
    if (body.find('\x1b') != std::string_view::npos) return std::nullopt;

    std::size_t i = 0;
    auto number = [&] {
        int n = 0;
        while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) {
            n = n * 10 + (body[i++] - '0');
        }
        return n;
    };
    auto numbers = [&] {
        std::vector<int> list{number()};
        while (i < body.size() && body[i] == ';') {
            ++i;
            list.push_back(number());
        }
        return list;
    };
    auto percent_to_byte = [](int p) { return static_cast<std::uint8_t>((p * 255 + 50) / 100); };

    SixelPicture picture;
    std::map<int, pictures::Rgb> registers;
    std::map<std::pair<int, int>, pictures::Rgb> painted;
    int x = 0, band = 0, colour = 0;
    while (i < body.size()) {
        const char c = body[i++];
        if (c == '"') {
            const auto a = numbers();
            if (a.size() != 4) return std::nullopt;
            picture.raster_width = a[2];
            picture.raster_height = a[3];
        } else if (c == '#') {
            const auto a = numbers();
            colour = a[0];
            if (a.size() == 5) {
                if (a[1] != 2) return std::nullopt;  // only RGB registers are expected
                registers[colour] = {percent_to_byte(a[2]), percent_to_byte(a[3]),
                                     percent_to_byte(a[4])};
            }
        } else if (c == '$') {
            x = 0;
        } else if (c == '-') {
            x = 0;
            band += 6;
        } else {
            int repeat = 1;
            char data = c;
            if (c == '!') {
                repeat = number();
                if (i >= body.size()) return std::nullopt;
                data = body[i++];
            }
            if (data < '?' || data > '~' || !registers.contains(colour)) return std::nullopt;
            const int bits = data - '?';
            for (int n = 0; n < repeat; ++n, ++x) {
                for (int b = 0; b < 6; ++b) {
                    if (bits & (1 << b)) painted[{x, band + b}] = registers[colour];
                }
            }
        }
    }
    for (const auto& [position, rgb] : painted) {
        picture.width = std::max(picture.width, position.first + 1);
        picture.height = std::max(picture.height, position.second + 1);
    }
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (const auto& [position, rgb] : painted) {
        picture.pixels[static_cast<std::size_t>(position.second) * picture.width + position.first] =
            rgb;
    }
    return picture;
}

}  // namespace display::testing
