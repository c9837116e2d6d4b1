#include "display/window/window_geometry.h"

#include <algorithm>
#include <cstring>

#include "display/pictures/text_renderer.h"

namespace display::window {

PictureShape picture_shape(pc::VideoMode mode, Aspect aspect) {
    const bool text = mode == pc::VideoMode::Text80x25;
    PictureShape shape;
    shape.source_width = text ? pictures::kTextImageWidth : pc::kGraphicsWidth;
    shape.source_height = text ? pictures::kTextImageHeight : pc::kGraphicsHeight;
    shape.picture_width = text ? pictures::kTextImageWidth : 2 * pc::kGraphicsWidth;
    shape.picture_height = aspect == Aspect::FourByThree ? shape.picture_width * 3 / 4 : 400;
    return shape;
}

PictureShape window_shape(Aspect aspect) {
    return picture_shape(pc::VideoMode::Text80x25, aspect);
}

int source_row(const PictureShape& shape, int row) {
    return row * shape.source_height / shape.picture_height;
}

int fitting_scale(const PictureShape& shape, int width, int height) {
    return std::max(1, std::min(width / shape.picture_width, height / shape.picture_height));
}

Placement place_picture(const PictureShape& shape, int width, int height) {
    Placement placement;
    placement.scale = fitting_scale(shape, width, height);
    placement.width = shape.picture_width * placement.scale;
    placement.height = shape.picture_height * placement.scale;
    placement.x = (width - placement.width) / 2;
    placement.y = (height - placement.height) / 2;
    return placement;
}

void repeat_rows(const pictures::RgbImage& source, const PictureShape& shape,
                 pictures::RgbImage& out) {
    out.reset(source.width(), shape.picture_height);
    const std::size_t row_bytes = static_cast<std::size_t>(source.width()) * sizeof(pictures::Rgb);
    for (int row = 0; row < shape.picture_height; ++row) {
        std::memcpy(&out.at(0, row), &source.at(0, source_row(shape, row)), row_bytes);
    }
}

}  // namespace display::window
