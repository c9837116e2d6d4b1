#pragma once
// Reads a sixel picture back into pixels, so that tests can look at what a terminal would draw.
// Knows what the encoder sends: one DCS sequence, raster attributes, RGB colour registers, repeats,
// carriage returns and line feeds.

#include <algorithm>
#include <cctype>
#include <cstdint>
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
    // Rows of painted pixels, grown as paint reaches them; a later colour paints over an earlier.
    std::vector<std::vector<std::optional<pictures::Rgb>>> painted;
    auto paint = [&](int px, int py, pictures::Rgb rgb) {
        if (static_cast<std::size_t>(py) >= painted.size()) painted.resize(py + 1);
        auto& row = painted[py];
        if (static_cast<std::size_t>(px) >= row.size()) row.resize(px + 1);
        row[px] = rgb;
    };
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
                    if (bits & (1 << b)) paint(x, band + b, registers[colour]);
                }
            }
        }
    }
    for (std::size_t y = 0; y < painted.size(); ++y) {
        if (painted[y].empty()) continue;
        picture.height = static_cast<int>(y) + 1;
        picture.width = std::max(picture.width, static_cast<int>(painted[y].size()));
    }
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        std::copy(painted[y].begin(), painted[y].end(),
                  picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width);
    }
    return picture;
}

// The sixel pictures in `text`, whatever else is around them: each DCS sequence whose parameters
// end in q, to its terminator or to the end of the text.
inline std::vector<std::string_view> sixel_sequences(std::string_view text) {
    std::vector<std::string_view> found;
    for (std::size_t start = text.find("\x1bP"); start != std::string_view::npos;
         start = text.find("\x1bP", start + 1)) {
        const std::size_t q = text.find_first_not_of("0123456789;", start + 2);
        if (q == std::string_view::npos || text[q] != 'q') continue;
        const std::size_t terminator = text.find("\x1b\\", q);
        const std::size_t end = terminator == std::string_view::npos ? text.size() : terminator + 2;
        found.push_back(text.substr(start, end - start));
    }
    return found;
}

// The colour a sixel register set to `colour` shows: sixel colours are percentages.
inline pictures::Rgb sixel_colour(pictures::Rgb colour) {
    const auto round_trip = [](std::uint8_t c) {
        const int percent = (c * 100 + 127) / 255;
        return static_cast<std::uint8_t>((percent * 255 + 50) / 100);
    };
    return {round_trip(colour.red), round_trip(colour.green), round_trip(colour.blue)};
}

}  // namespace display::testing
