#pragma once
// PNG files of screen pictures, through libpng.

#include <filesystem>
#include <optional>

#include "common/result.h"
#include "display/pictures/rgb_image.h"

namespace display::pictures {

// Writes an 8-bit RGB PNG; the message names the file and what went wrong.
bbs::MessageResult<> write_png(const std::filesystem::path& path, const RgbImage& image);

// Reads any PNG that libpng reads, converted to 8-bit RGB; nothing when it cannot.
std::optional<RgbImage> read_png(const std::filesystem::path& path);

}  // namespace display::pictures
