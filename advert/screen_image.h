#pragma once
// The framed screen's picture: all 2,000 cells of the text screen in the order of text memory,
// character byte then attribute byte. Built from advert/screen_image.rows at build time.

#include <array>
#include <cstdint>

namespace advert {

inline constexpr int kScreenImageBytes = 4000;

extern const std::array<std::uint8_t, kScreenImageBytes> kScreenImage;

}  // namespace advert
