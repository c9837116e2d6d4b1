// A whole run of the built advert recorded as an animated GIF on the headless display, read back
// through giflib and held against the pictures the same run writes as snapshots.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "display/pictures/png_file.h"
#include "gif_reader.h"
#include "pc/vga_timing.h"

namespace advert {
namespace {

namespace fs = std::filesystem;
using display::pictures::RgbImage;

constexpr std::uint64_t kNsPerMs = 1'000'000;

// Times in the course of the run below: the greeting, the framed screen's streaming window, the
// fade after it, the contact screen, its fade, the wave scroller, its fade.
constexpr std::uint64_t kMoments[] = {1000, 4200, 6000, 8700, 12000, 19000, 22000};
constexpr char kKeys[] = "4500:enter,9000:enter,19600:esc";
// After the scroller's key: its fades of 64 x 100 and 64 x 30 ms.
constexpr std::uint64_t kEndMs = 19600 + 64 * (100 + 30);

std::uint64_t retrace_us(std::uint64_t frame) {
    return pc::vga_timing::retrace_start_ns(frame) / 1000;
}
// A snapshot time (whole ms) whose first retrace at or after it is this frame's.
std::uint64_t snapshot_ms(std::uint64_t frame) {
    return pc::vga_timing::retrace_start_ns(frame) / kNsPerMs;
}
std::uint64_t hundredths(std::uint64_t us) {
    return (us + 5'000) / 10'000;
}

// The GIF holds mode 0x13 doubled and centred; text frames are the picture itself.
bool shows(const RgbImage& shown, const RgbImage& picture) {
    if (picture.height() == 0) return false;  // the snapshot's picture could not be read
    const int scale = shown.height() / picture.height();
    const int left = (shown.width() - picture.width() * scale) / 2;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < picture.width() * scale; ++x) {
            if (!(shown.at(left + x, y) == picture.at(x / scale, y / scale))) return false;
        }
    }
    return true;
}

class AdvertRecordTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "advert-record-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Each moment as two retraces in a row: the recording skips a retrace that comes less
        // than two hundredths after the frame before, and then shows the one before it.
        std::string snapshots;
        for (const std::uint64_t ms : kMoments) {
            const std::uint64_t frame = pc::vga_timing::frame_at(ms * kNsPerMs) + 1;
            for (const std::uint64_t f : {frame - 1, frame}) {
                if (!snapshots.empty()) snapshots += ',';
                snapshots += std::to_string(snapshot_ms(f));
            }
            frames.push_back(frame);
        }
        const std::string command = "cd '" + dir.string() + "' && ADVERT_DISPLAY=headless" +
                                    " ADVERT_KEYS='" + kKeys + "' ADVERT_SNAPSHOTS='" + snapshots +
                                    "' ADVERT_RECORD=advert.gif '" ADVERT_BINARY "' 2>stderr.txt";
        const int status = std::system(command.c_str());
        exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        movie = display::testing::read_gif(dir / "advert.gif");
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    static RgbImage png_picture(const std::string& name) {
        auto png = display::pictures::read_png(dir / (name + ".png"));
        return png ? *png : RgbImage{};
    }

    static inline fs::path dir;
    static inline std::vector<std::uint64_t> frames;
    static inline int exit_code = -1;
    static inline std::optional<display::testing::GifMovie> movie;
};

TEST_F(AdvertRecordTest, EachMomentShowsTheSnapshotOfItsRetrace) {
    ASSERT_EQ(exit_code, 0);
    ASSERT_TRUE(movie.has_value());
    int exactly = 0;
    for (const std::uint64_t frame : frames) {
        const RgbImage& shown = movie->at(hundredths(retrace_us(frame))).picture;
        const bool now = shows(shown, png_picture(std::to_string(snapshot_ms(frame))));
        const bool before = shows(shown, png_picture(std::to_string(snapshot_ms(frame - 1))));
        EXPECT_TRUE(now || before) << "retrace " << frame;
        exactly += now ? 1 : 0;
    }
    // A skipped retrace is the exception: at most one in three.
    EXPECT_GE(exactly, 5);
}

TEST_F(AdvertRecordTest, EndsOnTheClosingScreenAfterTheLastKey) {
    ASSERT_TRUE(movie.has_value());
    EXPECT_TRUE(shows(movie->frames.back().picture, png_picture("end")));
    EXPECT_GE(movie->length(), hundredths(kEndMs * 1000));
    EXPECT_LT(movie->length(), hundredths((kEndMs + 100) * 1000));
    EXPECT_LT(fs::file_size(dir / "advert.gif"), 3'000'000u);
}

}  // namespace
}  // namespace advert
