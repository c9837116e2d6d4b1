#include "display/terminal/pixels/pixel_frame_encoder.h"

#include <string_view>

namespace display::terminal::pixels {
namespace {

constexpr std::string_view kCursorHome = "\x1b[H";
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";

}  // namespace

PixelFrameEncoder::PixelFrameEncoder(PixelProtocol protocol, int columns, int rows,
                                     int cell_width_px, int cell_height_px) {
    if (columns <= 0 || rows <= 0) return;
    if (protocol == PixelProtocol::Kitty) kitty_.emplace(columns, rows);
    if (protocol == PixelProtocol::Sixel && cell_width_px > 0 && cell_height_px > 0)
        sixel_.emplace(columns * cell_width_px, rows * cell_height_px);
}

void PixelFrameEncoder::encode(const pictures::RgbImage& picture, std::string& out) {
    if (!sixel_ && !kitty_) return;
    out.append(kCursorHome);
    if (sixel_) sixel_->encode(picture, out);
    if (kitty_) kitty_->encode(picture, out);
}

std::string_view picture_removal(PixelProtocol protocol) {
    switch (protocol) {
        case PixelProtocol::Kitty:
            return KittyEncoder::removal();
        case PixelProtocol::Sixel:
            return kClearScreen;
        case PixelProtocol::None:
            break;
    }
    return {};
}

void PixelFrameEncoder::remove(std::string& out) const {
    if (kitty_) out.append(picture_removal(PixelProtocol::Kitty));
    if (sixel_) out.append(picture_removal(PixelProtocol::Sixel));
}

}  // namespace display::terminal::pixels
