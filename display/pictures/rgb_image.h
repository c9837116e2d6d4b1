#pragma once
// A picture of the screen as a person sees it: 8-bit red, green and blue per pixel, rows from the
// top, pixels from the left.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace display::pictures {

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

class RgbImage {
  public:
    // Changes the size; the pixels are left undefined. Reuses the storage once it is big enough,
    // so a display that renders every frame allocates only for its first.
    void reset(int width, int height) {
        width_ = width;
        height_ = height;
        pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    }

    int width() const { return width_; }
    int height() const { return height_; }

    Rgb& at(int x, int y) { return pixels_[index(x, y)]; }
    const Rgb& at(int x, int y) const { return pixels_[index(x, y)]; }

    // Rows one after the other, three bytes a pixel: the layout image files want.
    const std::uint8_t* bytes() const {
        return reinterpret_cast<const std::uint8_t*>(pixels_.data());
    }
    std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(pixels_.data()); }

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

static_assert(sizeof(Rgb) == 3, "RgbImage::bytes() relies on pixels packed as three bytes");

}  // namespace display::pictures
