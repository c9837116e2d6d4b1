#include "display/pixels/pixel_frame_encoder.h"

#include <chafa.h>

#include <optional>
#include <string_view>

#include "display/pixels/nearest_scaler.h"
#include "display/pixels/sixel_encoder.h"

namespace display::pixels {
namespace {

// The one picture of ours that a kitty terminal holds: each frame replaces it, so the terminal
// never keeps more than one, and remove() can name it.
constexpr std::string_view kKittyImageId = "4013";

constexpr std::string_view kCursorHome = "\x1b[H";

// Kitty: quiet (q=2: no replies turn up as input), the cursor left where it is (C=1: a picture
// that reaches the bottom row must not scroll the screen), always the same image and placement.
std::string kitty_begin_sequence() {
    return std::string("\x1b_Ga=T,i=").append(kKittyImageId) +
           ",p=1,q=2,C=1,f=%1,s=%2,v=%3,c=%4,r=%5,m=1\x1b\\";
}

std::string kitty_delete_sequence() {
    return std::string("\x1b_Ga=d,d=I,i=").append(kKittyImageId) + ",q=2\x1b\\";
}

// libchafa 1.12 gets the last character of each chunk's final, partial base64 group wrong, which
// turns the chunk's last byte from 255 into 243. That byte is always an alpha (a chunk holds whole
// pixels) and ours are opaque, so the character is known and put right.
void repair_chunk_ends(std::string& out, std::size_t from) {
    constexpr std::string_view kPaddedEnd = "=\x1b\\";
    for (std::size_t end = out.find(kPaddedEnd, from); end != std::string::npos;
         end = out.find(kPaddedEnd, end + kPaddedEnd.size())) {
        if (out[end - 1] == '=') {
            out[end - 2] = 'w';  // one byte 255: "/w=="
        } else {
            out[end - 1] = '8';  // two bytes, the second 255: "..8="
        }
    }
}

struct ChafaDeleter {
    void operator()(ChafaCanvasConfig* config) const { chafa_canvas_config_unref(config); }
    void operator()(ChafaCanvas* canvas) const { chafa_canvas_unref(canvas); }
    void operator()(ChafaTermInfo* info) const { chafa_term_info_unref(info); }
    void operator()(GString* text) const { g_string_free(text, TRUE); }
};
template <typename T>
using ChafaPtr = std::unique_ptr<T, ChafaDeleter>;

ChafaPtr<ChafaTermInfo> kitty_term_info() {
    ChafaPtr<ChafaTermInfo> info{chafa_term_db_get_fallback_info(chafa_term_db_get_default())};
    chafa_term_info_set_seq(info.get(), CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1,
                            kitty_begin_sequence().c_str(), nullptr);
    return info;
}

ChafaPtr<ChafaCanvas> kitty_canvas(int columns, int rows, int cell_width_px, int cell_height_px) {
    ChafaPtr<ChafaCanvasConfig> config{chafa_canvas_config_new()};
    chafa_canvas_config_set_geometry(config.get(), columns, rows);
    chafa_canvas_config_set_cell_geometry(config.get(), cell_width_px, cell_height_px);
    chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_KITTY);
    // The screen has few colours and hard edges: no dithering, no contrast stretching.
    chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config.get(), FALSE);
    return ChafaPtr<ChafaCanvas>{chafa_canvas_new(config.get())};
}

}  // namespace

// Kitty pictures go through the image library's canvas; sixel pictures through our own encoder,
// because the library's sixel palette merges the few colours of this screen into wrong ones.
struct PixelFrameEncoder::Canvas {
    ChafaPtr<ChafaTermInfo> term_info;
    ChafaPtr<ChafaCanvas> kitty;
    // The picture at the size of the cells: the library is handed exactly its own pixel size, so
    // that its resampling copies pixels and does not blur them.
    pictures::RgbImage scaled;
    std::optional<SixelEncoder> sixel;
};

PixelFrameEncoder::PixelFrameEncoder(PixelProtocol protocol, int columns, int rows,
                                     int cell_width_px, int cell_height_px)
    : protocol_(protocol),
      columns_(columns),
      rows_(rows),
      cell_width_px_(cell_width_px),
      cell_height_px_(cell_height_px) {
    if (protocol == PixelProtocol::None || columns <= 0 || rows <= 0 || cell_width_px <= 0 ||
        cell_height_px <= 0) {
        return;
    }
    canvas_ = std::make_unique<Canvas>();
    if (protocol == PixelProtocol::Sixel) {
        canvas_->sixel.emplace(columns * cell_width_px, rows * cell_height_px);
        return;
    }
    // More threads cost more processor time in all for a picture this small; one is cheapest.
    chafa_set_n_threads(1);
    canvas_->term_info = kitty_term_info();
    canvas_->kitty = kitty_canvas(columns, rows, cell_width_px, cell_height_px);
}

PixelFrameEncoder::~PixelFrameEncoder() = default;

void PixelFrameEncoder::encode(const pictures::RgbImage& picture, std::string& out) {
    if (!canvas_) return;
    out.append(kCursorHome);
    if (canvas_->sixel) {
        canvas_->sixel->encode(picture, out);
        return;
    }
    const int width = columns_ * cell_width_px_;
    const int height = rows_ * cell_height_px_;
    scale_nearest(picture, width, height, canvas_->scaled);
    chafa_canvas_draw_all_pixels(canvas_->kitty.get(), CHAFA_PIXEL_RGB8, canvas_->scaled.bytes(),
                                 width, height, width * static_cast<int>(sizeof(pictures::Rgb)));
    const ChafaPtr<GString> text{
        chafa_canvas_print(canvas_->kitty.get(), canvas_->term_info.get())};
    const std::size_t start = out.size();
    out.append(text->str, text->len);
    repair_chunk_ends(out, start);
}

void PixelFrameEncoder::remove(std::string& out) {
    if (canvas_ && protocol_ == PixelProtocol::Kitty) out.append(kitty_delete_sequence());
}

}  // namespace display::pixels
