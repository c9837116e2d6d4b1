#include "display/pixels/nearest_scaler.h"

#include <cstring>

namespace display::pixels {
namespace {

// Position n of `to_size` steps maps to floor(n * from_size / to_size), counted without a division.
class Stepper {
  public:
    Stepper(int from_size, int to_size) : from_size_(from_size), to_size_(to_size) {}
    int source() const { return source_; }
    void advance() {
        remainder_ += from_size_;
        while (remainder_ >= to_size_) {
            remainder_ -= to_size_;
            ++source_;
        }
    }

  private:
    int from_size_, to_size_;
    int source_ = 0, remainder_ = 0;
};

void scale_row(const pictures::Rgb* from, int from_width, pictures::Rgb* to, int width) {
    Stepper column(from_width, width);
    for (int x = 0; x < width; ++x, column.advance())
        to[x] = from[column.source()];
}

}  // namespace

void scale_nearest(const pictures::RgbImage& from, int width, int height, pictures::RgbImage& to) {
    to.reset(width, height);
    if (width <= 0 || height <= 0 || from.width() <= 0 || from.height() <= 0) return;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * sizeof(pictures::Rgb);
    Stepper row(from.height(), height);
    int scaled_source = -1;
    for (int y = 0; y < height; ++y, row.advance()) {
        // Rows that repeat a source row are copies of the row above.
        if (row.source() == scaled_source) {
            std::memcpy(&to.at(0, y), &to.at(0, y - 1), row_bytes);
            continue;
        }
        scale_row(&from.at(0, row.source()), from.width(), &to.at(0, y), width);
        scaled_source = row.source();
    }
}

}  // namespace display::pixels
