#include "display/pictures/gif_recorder.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "common/quoted_value.h"
#include "display/pictures/dac_colour_8bit.h"
#include "display/pictures/graphics_renderer.h"
#include "display/pictures/text_renderer.h"
#include "display/recording_file.h"

namespace display::pictures {
namespace {

constexpr int kGraphicsScale = 2;
constexpr int kGraphicsLeft = (kRecordingWidth - pc::kGraphicsWidth * kGraphicsScale) / 2;  // 40
constexpr int kTextColours = 16;
// Text frames carry a table of 32 entries: the 16 colours, then one that lets the frame before show
// through, for the pixels that did not change. Scattered changes, such as streaming characters,
// then cost little more than the changed pixels themselves.
constexpr int kTextTableSize = 32;
constexpr std::uint8_t kUnchanged = kTextColours;
constexpr int kLongestDelay = std::numeric_limits<std::uint16_t>::max();

static_assert(kTextImageWidth == kRecordingWidth && kTextImageHeight == kRecordingHeight);
static_assert(pc::kGraphicsHeight * kGraphicsScale == kRecordingHeight);

void place_graphics(const pc::VisibleState& state, const RgbImage& picture, RgbImage& canvas) {
    const Rgb border = dac_to_rgb(state.dac[0]);
    for (int y = 0; y < kRecordingHeight; ++y) {
        Rgb* row = &canvas.at(0, y);
        std::fill(row, row + kGraphicsLeft, border);
        std::fill(row + kRecordingWidth - kGraphicsLeft, row + kRecordingWidth, border);
        const Rgb* source = &picture.at(0, y / kGraphicsScale);
        for (int x = 0; x < pc::kGraphicsWidth; ++x) {
            row[kGraphicsLeft + 2 * x] = source[x];
            row[kGraphicsLeft + 2 * x + 1] = source[x];
        }
    }
}

bool same_row(const RgbImage& a, const RgbImage& b, int y) {
    return std::memcmp(&a.at(0, y), &b.at(0, y), sizeof(Rgb) * kRecordingWidth) == 0;
}

bool same_picture(const RgbImage& a, const RgbImage& b) {
    for (int y = 0; y < kRecordingHeight; ++y) {
        if (!same_row(a, b, y)) return false;
    }
    return true;
}

std::uint16_t clamp_delay(std::uint64_t delay) {
    return static_cast<std::uint16_t>(std::min<std::uint64_t>(delay, kLongestDelay));
}

}  // namespace

void render_recording_frame(const pc::VisibleState& state, Font8x16 font, RgbImage& scratch,
                            RgbImage& canvas) {
    if (state.mode == pc::VideoMode::Text80x25) {
        render_text(state, font, canvas);
        return;
    }
    render_graphics(state, scratch);
    canvas.reset(kRecordingWidth, kRecordingHeight);
    place_graphics(state, scratch, canvas);
}

void GifRecorder::GifCloser::operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
}

void GifRecorder::MapFreer::operator()(ColorMapObject* map) const {
    GifFreeMapObject(map);
}

bbs::MessageResult<std::unique_ptr<GifRecorder>> GifRecorder::open(
    const std::filesystem::path& path, Font8x16 font) {
    // Opened here rather than by giflib, which would make the file readable by its owner alone.
    BBS_TRY_LET(opened, open_recording(path));
    const int file = opened;
    int error = 0;
    GifFileType* gif = EGifOpenFileHandle(file, &error);
    if (gif == nullptr) {
        ::close(file);
        return bbs::error_message("cannot create " + bbs::quoted_value(path.string()) + " (" +
                                  GifErrorString(error) + ")");
    }
    auto recorder = std::make_unique<GifRecorder>(Key{}, path, font, gif);
    BBS_TRY(recorder->write_start());
    return recorder;
}

GifRecorder::GifRecorder(Key, std::filesystem::path path, Font8x16 font, GifFileType* gif)
    : path_(std::move(path)),
      gif_(gif),
      text_map_(GifMakeMapObject(kTextTableSize, nullptr)),
      graphics_map_(GifMakeMapObject(pc::kDacEntries, nullptr)),
      line_(kRecordingWidth) {
    std::copy(font.begin(), font.end(), font_.begin());
    shown_.reset(kRecordingWidth, kRecordingHeight);
}

GifRecorder::~GifRecorder() = default;

bbs::MessageResult<> GifRecorder::write_start() {
    if (!text_map_ || !graphics_map_) return failed("colour tables");
    EGifSetGifVersion(gif_.get(), true);
    if (EGifPutScreenDesc(gif_.get(), kRecordingWidth, kRecordingHeight, 8, 0, nullptr) ==
        GIF_ERROR) {
        return failed("the screen description");
    }
    // Played again and again, as a web page shows it.
    static constexpr char kLoopName[] = "NETSCAPE2.0";
    static constexpr std::uint8_t kLoopForever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_.get(), 11, kLoopName) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_.get(), 3, kLoopForever) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_.get()) == GIF_ERROR) {
        return failed("the loop extension");
    }
    return {};
}

bbs::MessageResult<> GifRecorder::record(const pc::VisibleState& state) {
    const std::uint64_t now = centiseconds(state.time_us);
    if (!has_pending_) {
        capture(state, latest());
        take_latest_as_pending(0);
        return {};
    }
    if (now < pending_start_ + kShortestFrameDelay) return {};
    capture(state, latest());
    if (same_picture(latest().canvas, pending().canvas)) return {};
    if (bbs::MessageResult<> status = write_pending(now - pending_start_); !status.ok())
        return status;
    take_latest_as_pending(now);
    return {};
}

bbs::MessageResult<> GifRecorder::finish(const pc::VisibleState& final_state) {
    const std::uint64_t end = centiseconds(final_state.time_us);
    capture(final_state, latest());
    if (!has_pending_) {
        take_latest_as_pending(0);
    } else if (!same_picture(latest().canvas, pending().canvas)) {
        const std::uint64_t start = std::max(end, pending_start_);
        if (bbs::MessageResult<> status = write_pending(start - pending_start_); !status.ok())
            return status;
        take_latest_as_pending(start);
    }
    if (bbs::MessageResult<> status = write_pending(end - std::min(end, pending_start_));
        !status.ok()) {
        return status;
    }
    return close();
}

void GifRecorder::capture(const pc::VisibleState& state, Picture& picture) {
    render_recording_frame(state, font_, scratch_, picture.canvas);
    const auto dac = dac_to_rgb_table(state.dac);
    picture.graphics = state.mode == pc::VideoMode::Graphics320x200;
    if (picture.graphics) {
        picture.colours = dac;
        picture.colour_count = pc::kDacEntries;
        picture.graphics_memory = state.graphics;
        return;
    }
    for (int n = 0; n < kTextColours; ++n)
        picture.colours[n] = dac[state.text_colour_to_dac[n]];
    picture.colour_count = kTextColours;
}

void GifRecorder::take_latest_as_pending(std::uint64_t start) {
    pending_index_ = 1 - pending_index_;
    pending_start_ = start;
    has_pending_ = true;
}

bbs::MessageResult<> GifRecorder::write_pending(std::uint64_t delay) {
    if (bbs::MessageResult<> status = write_frame(changed_rect(), clamp_delay(delay));
        !status.ok()) {
        return status;
    }
    // GIF delays have 16 bits; a longer stillness goes on in frames that change nothing.
    for (delay -= clamp_delay(delay); delay > 0; delay -= clamp_delay(delay)) {
        if (bbs::MessageResult<> status = write_delay(clamp_delay(delay)); !status.ok())
            return status;
    }
    return {};
}

GifRecorder::Rect GifRecorder::changed_rect() {
    const RgbImage& next = pending().canvas;
    if (!shown_valid_) return {0, 0, kRecordingWidth, kRecordingHeight};
    int top = 0;
    while (top < kRecordingHeight && same_row(shown_, next, top))
        ++top;
    if (top == kRecordingHeight) return {0, 0, 1, 1};  // a frame must hold a pixel
    int bottom = kRecordingHeight - 1;
    while (same_row(shown_, next, bottom))
        --bottom;
    int left = kRecordingWidth;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const Rgb* was = &shown_.at(0, y);
        const Rgb* is = &next.at(0, y);
        for (int x = 0; x < left; ++x) {
            if (!(was[x] == is[x])) {
                left = x;
                break;
            }
        }
        for (int x = kRecordingWidth - 1; x > right; --x) {
            if (!(was[x] == is[x])) {
                right = x;
                break;
            }
        }
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

bbs::MessageResult<> GifRecorder::write_frame(const Rect& rect, std::uint16_t delay) {
    Picture& picture = pending();
    ColorMapObject* map = picture.graphics ? graphics_map_.get() : text_map_.get();
    for (int n = 0; n < picture.colour_count; ++n) {
        map->Colors[n] = {picture.colours[n].red, picture.colours[n].green,
                          picture.colours[n].blue};
    }
    const bool see_through = !picture.graphics && shown_valid_;
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay,
                                 see_through ? kUnchanged : NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif_.get(), GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR) {
        return failed("a frame's delay");
    }
    if (EGifPutImageDesc(gif_.get(), rect.left, rect.top, rect.width, rect.height, false, map) ==
        GIF_ERROR) {
        return failed("a frame");
    }
    for (int y = rect.top; y < rect.top + rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) {
            const int left = rect.left + x;
            line_[x] = see_through && shown_.at(left, y) == picture.canvas.at(left, y)
                           ? kUnchanged
                           : colour_index(picture, left, y);
        }
        if (EGifPutLine(gif_.get(), line_.data(), rect.width) == GIF_ERROR) {
            return failed("a frame's pixels");
        }
        std::copy_n(&picture.canvas.at(rect.left, y), rect.width, &shown_.at(rect.left, y));
    }
    shown_valid_ = true;
    return {};
}

bbs::MessageResult<> GifRecorder::write_delay(std::uint16_t delay) {
    return write_frame({0, 0, 1, 1}, delay);
}

std::uint8_t GifRecorder::colour_index(const Picture& picture, int x, int y) {
    if (picture.graphics) {
        const int column = x - kGraphicsLeft;
        if (column < 0 || column >= pc::kGraphicsWidth * kGraphicsScale) return 0;
        return picture
            .graphics_memory[(y / kGraphicsScale) * pc::kGraphicsWidth + column / kGraphicsScale];
    }
    const Rgb colour = picture.canvas.at(x, y);
    if (picture.colours[last_hit_] == colour) return static_cast<std::uint8_t>(last_hit_);
    for (int n = 0; n < kTextColours; ++n) {
        if (picture.colours[n] == colour) {
            last_hit_ = n;
            return static_cast<std::uint8_t>(n);
        }
    }
    return 0;  // every text pixel is one of the 16 colours
}

bbs::MessageResult<> GifRecorder::close() {
    int error = 0;
    const int result = EGifCloseFile(gif_.release(), &error);
    if (result == GIF_ERROR) {
        return bbs::error_message("cannot write " + bbs::quoted_value(path_.string()) + " (" +
                                  GifErrorString(error) + ")");
    }
    return {};
}

bbs::MessageResult<> GifRecorder::failed(const char* what) const {
    const int error = gif_ ? gif_->Error : 0;
    return bbs::error_message("cannot write " + std::string(what) + " to " +
                              bbs::quoted_value(path_.string()) + " (" + GifErrorString(error) +
                              ")");
}

}  // namespace display::pictures
