#pragma once
// Reads an animated GIF back through giflib as the frames a viewer shows: each frame's picture
// with the frames before it left in place beneath, and when it begins and how long it lasts.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "display/pictures/rgb_image.h"

namespace display::testing {

struct GifFrame {
    pictures::RgbImage picture;  // the whole logical screen as shown during the frame
    int left = 0, top = 0;       // the rectangle the frame itself holds
    int width = 0, height = 0;
    int colour_count = 0;     // entries of its colour table
    std::uint64_t start = 0;  // hundredths of a second from the first frame
    std::uint64_t delay = 0;  // hundredths of a second
};

struct GifMovie {
    int width = 0, height = 0;
    bool loops = false;  // has the application extension that repeats it
    std::vector<GifFrame> frames;
    std::uint64_t length() const {
        return frames.empty() ? 0 : frames.back().start + frames.back().delay;
    }
    // The frame shown at a time in hundredths of a second (the last one from its end on).
    const GifFrame& at(std::uint64_t time) const;
};

// Nothing when giflib cannot read the file or a frame is not one this recorder writes.
std::optional<GifMovie> read_gif(const std::filesystem::path& path);

}  // namespace display::testing
