#include "display/terminal/pixels/pixel_frame_encoder.h"

namespace display::terminal::pixels {
namespace {

constexpr std::string_view kCursorHome = "\x1b[H";

}  // namespace

PixelFrameEncoder::PixelFrameEncoder(const PixelProtocol* protocol, int columns, int rows,
                                     int cell_width_px, int cell_height_px) {
    if (protocol == nullptr || columns <= 0 || rows <= 0) return;
    encoder_ = protocol->make_encoder(columns, rows, cell_width_px, cell_height_px);
    if (encoder_) removal_ = protocol->removal;
}

void PixelFrameEncoder::encode(const pictures::RgbImage& picture, std::string& out) {
    if (!encoder_) return;
    out.append(kCursorHome);
    encoder_->encode(picture, out);
}

void PixelFrameEncoder::remove(std::string& out) const {
    out.append(removal_);
}

}  // namespace display::terminal::pixels
