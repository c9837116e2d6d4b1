#pragma once
// Records what the machine shows as an animated GIF, through giflib: the only file that talks to
// it is gif_recorder.cpp.
//
// The logical screen is 720 x 400, the text mode's picture. Mode 0x13 is drawn doubled, 640 x 400,
// centred, with 40-pixel borders either side in the colour of DAC entry 0, as the VGA shows its
// overscan. Each frame carries its own colour table, made from the DAC as it was at that retrace:
// the 16 text colours in text mode, all 256 entries in mode 0x13. A frame holds only the rectangle
// that changed since the one before and is left in place under the next.
//
// Delays follow machine time: a frame that begins at machine time t is shown from t rounded to
// hundredths of a second (the first from the start of the run), so the delays add up to the run's
// time without drift. A retrace whose
// picture did not change lengthens the frame before. Browsers show delays under 2/100 s far too
// slowly, so no frame is shorter: a retrace that comes sooner is skipped, and the next retrace
// shows the screen as it then is.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "common/result.h"
#include "display/pictures/font_8x16.h"
#include "display/pictures/rgb_image.h"
#include "pc/visible_state.h"

struct GifFileType;
struct ColorMapObject;

namespace display::pictures {

inline constexpr int kRecordingWidth = 720;
inline constexpr int kRecordingHeight = 400;
// The shortest delay of a frame, in hundredths of a second.
inline constexpr std::uint64_t kShortestFrameDelay = 2;

// Machine time in microseconds as the GIF's hundredths of a second, rounded to the nearest.
constexpr std::uint64_t centiseconds(std::uint64_t time_us) {
    return (time_us + 5'000) / 10'000;
}

// The screen as the recording draws it: the picture of render_screen, mode 0x13 placed as above.
void render_recording_frame(const pc::VisibleState& state, Font8x16 font, RgbImage& scratch,
                            RgbImage& canvas);

class GifRecorder {
  public:
    // Creates or replaces the file; the message names it.
    static bbs::MessageResult<std::unique_ptr<GifRecorder>> open(const std::filesystem::path& path,
                                                                 Font8x16 font);
    // Only open() makes one.
    class Key {
        friend class GifRecorder;
        Key() = default;
    };
    GifRecorder(Key, std::filesystem::path path, Font8x16 font, GifFileType* gif);
    ~GifRecorder();
    GifRecorder(const GifRecorder&) = delete;
    GifRecorder& operator=(const GifRecorder&) = delete;

    // One retrace.
    bbs::MessageResult<> record(const pc::VisibleState& state);
    // The screen the program leaves behind, shown until the run's end; then the file is closed.
    bbs::MessageResult<> finish(const pc::VisibleState& final_state);

  private:
    // One retrace's screen, ready to become a frame.
    struct Picture {
        RgbImage canvas;
        std::array<Rgb, pc::kDacEntries> colours{};  // the frame's colour table
        int colour_count = 0;                        // 16 in text mode, 256 in mode 0x13
        bool graphics = false;
        std::array<std::uint8_t, pc::kGraphicsMemoryBytes> graphics_memory{};
    };
    struct Rect {
        int left = 0, top = 0, width = 0, height = 0;
    };
    struct GifCloser {
        void operator()(GifFileType* gif) const;
    };
    struct MapFreer {
        void operator()(ColorMapObject* map) const;
    };

    bbs::MessageResult<> write_start();
    void capture(const pc::VisibleState& state, Picture& picture);
    Picture& pending() { return pictures_[pending_index_]; }
    Picture& latest() { return pictures_[1 - pending_index_]; }
    void take_latest_as_pending(std::uint64_t start);
    bbs::MessageResult<> write_pending(std::uint64_t delay);
    bbs::MessageResult<> write_frame(const Rect& rect, std::uint16_t delay);
    bbs::MessageResult<> write_delay(std::uint16_t delay);
    Rect changed_rect();
    std::uint8_t colour_index(const Picture& picture, int x, int y);
    bbs::MessageResult<> close();
    bbs::MessageResult<> failed(const char* what) const;

    std::filesystem::path path_;
    std::array<std::uint8_t, kFont8x16Bytes> font_;
    std::unique_ptr<GifFileType, GifCloser> gif_;
    std::unique_ptr<ColorMapObject, MapFreer> text_map_;
    std::unique_ptr<ColorMapObject, MapFreer> graphics_map_;
    std::array<Picture, 2> pictures_;
    int pending_index_ = 0;
    bool has_pending_ = false;
    std::uint64_t pending_start_ = 0;  // hundredths of a second
    RgbImage shown_;                   // what the frames written so far show
    bool shown_valid_ = false;
    RgbImage scratch_;
    std::vector<std::uint8_t> line_;
    int last_hit_ = 0;  // the colour that matched last: pictures come in runs
};

}  // namespace display::pictures
