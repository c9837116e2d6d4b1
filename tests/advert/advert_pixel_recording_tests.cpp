// Scripted runs of the built advert on the terminal display, written for a terminal that draws
// pixels (ADVERT_PIXELS): the pictures in each T.out, decoded as the terminal decodes them, must
// be the headless renderer's picture of the same T.vga, pixel for pixel at the placement's scale.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "display/pictures/graphics_renderer.h"
#include "display/pictures/rgb_image.h"
#include "display/pictures/snapshot.h"
#include "kitty_decoder.h"
#include "sixel_decoder.h"
#include "support/temp_dir.h"

namespace advert {
namespace {

namespace fs = std::filesystem;
using display::pictures::Rgb;
using display::pictures::RgbImage;

// Keys end the framed screen at 8 s, the contact screen at 16 s and the scroller at 31 s. The
// snapshots: the contact screen, the scroller running (from about 26 s), its closing fade out
// (from 31 s, 64 steps of 100 ms) and the field of colour 7 fading in.
constexpr char kKeys[] = "8000:enter,16000:space,31000:x";
constexpr std::uint64_t kSnapshotsMs[] = {14000, 26000, 27000, 29000, 29500,
                                          31500, 33000, 36000, 37600, 38500};

struct PixelRun {
    int exit_code = -1;
    std::string standard_error;
};

PixelRun run_with_pixels(const test_support::TempDir& dir, const std::string& protocol) {
    std::string snapshots;
    for (const std::uint64_t ms : kSnapshotsMs)
        snapshots += (snapshots.empty() ? "" : ",") + std::to_string(ms);
    const std::string command = "cd '" + dir.path().string() +
                                "' && ADVERT_DISPLAY=terminal ADVERT_PIXELS=" + protocol +
                                " ADVERT_KEYS='" + kKeys + "' ADVERT_SNAPSHOTS='" + snapshots +
                                "' '" ADVERT_BINARY "' >stdout.bin 2>stderr.txt </dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read("stderr.txt")};
}

// The headless renderer's picture of a mode 0x13 snapshot.
RgbImage rendered(const display::pictures::Snapshot& snapshot) {
    pc::VisibleState state;
    state.mode = snapshot.mode;
    state.dac = snapshot.dac;
    std::copy(snapshot.memory.begin(), snapshot.memory.end(), state.graphics.begin());
    RgbImage picture;
    display::pictures::render_graphics(state, picture);
    return picture;
}

// The pixels of `shown` (width x height) that are not `want` enlarged to that size by whole
// pixels, each pixel of `want` passed through `colour` first; "" when there are none.
template <typename Shown, typename Colour>
std::string wrong_pixels(const Shown& shown, int width, int height, const RgbImage& want,
                         Colour colour) {
    int wrong = 0;
    std::string first;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb expected =
                colour(want.at(x * want.width() / width, y * want.height() / height));
            if (shown(x, y) == expected) continue;
            if (wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y);
        }
    }
    return wrong == 0 ? "" : std::to_string(wrong) + " wrong pixels, the first at " + first;
}

class PixelRecording : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        run_ = run_with_pixels(dir_, GetParam());
        ASSERT_EQ(run_.exit_code, 0) << run_.standard_error;
        ASSERT_EQ(run_.standard_error, "");
    }
    bool is_kitty() const { return std::string_view(GetParam()) == "kitty"; }
    // Every picture of `out`, in order; a picture that does not decode fails the test.
    std::vector<RgbImage> pictures(const std::string& out) const;

    test_support::TempDir dir_;
    PixelRun run_;
};

std::vector<RgbImage> PixelRecording::pictures(const std::string& out) const {
    std::vector<RgbImage> found;
    if (is_kitty()) {
        for (const std::string_view transmission : display::testing::kitty_transmissions(out)) {
            const auto kitty = display::testing::decode_kitty_picture(transmission);
            if (!kitty) {
                ADD_FAILURE() << "a kitty picture that does not decode";
                return found;
            }
            // Placed over the whole 80 x 25 screen, which the terminal scales it to.
            EXPECT_EQ(kitty->keys.at("c"), "80");
            EXPECT_EQ(kitty->keys.at("r"), "25");
            found.push_back(kitty->image);
        }
        return found;
    }
    for (const std::string_view sequence : display::testing::sixel_sequences(out)) {
        const auto sixel = display::testing::decode_sixel(sequence);
        // 80 x 24 cells of 8 x 16 pixels: a picture down to the 25th row would scroll the screen.
        if (!sixel || sixel->width != 640 || sixel->height != 384) {
            ADD_FAILURE() << "a sixel picture that does not decode to 640 x 384";
            return found;
        }
        RgbImage picture;
        picture.reset(sixel->width, sixel->height);
        for (int y = 0; y < sixel->height; ++y) {
            for (int x = 0; x < sixel->width; ++x) {
                const auto pixel = sixel->at(x, y);
                if (!pixel) {
                    ADD_FAILURE() << "a sixel picture with pixels left unpainted";
                    return found;
                }
                picture.at(x, y) = *pixel;
            }
        }
        found.push_back(std::move(picture));
    }
    return found;
}

TEST_P(PixelRecording, EachSnapshotsOutputEndsWithThePictureOfItsScreen) {
    int pictures_checked = 0;
    for (const std::uint64_t ms : kSnapshotsMs) {
        SCOPED_TRACE(ms);
        const auto snapshot =
            display::pictures::read_snapshot(dir_.path() / (std::to_string(ms) + ".vga"));
        ASSERT_TRUE(snapshot.has_value());
        if (snapshot->mode != pc::VideoMode::Graphics320x200) continue;
        const std::string out = dir_.read(std::to_string(ms) + ".out");
        // Each picture starts with the cursor's move home; the last one is the screen's now.
        const std::size_t last_frame = out.rfind("\x1b[H");
        ASSERT_NE(last_frame, std::string::npos);
        const auto shown = pictures(out.substr(last_frame));
        ASSERT_EQ(shown.size(), 1u) << "the output does not end with a picture";
        const RgbImage& picture = shown.front();
        const RgbImage want = rendered(*snapshot);
        const auto at = [&](int x, int y) { return picture.at(x, y); };
        if (is_kitty()) {
            EXPECT_EQ(
                wrong_pixels(at, picture.width(), picture.height(), want, [](Rgb c) { return c; }),
                "");
        } else {
            EXPECT_EQ(wrong_pixels(at, picture.width(), picture.height(), want,
                                   display::testing::sixel_colour),
                      "");
        }
        ++pictures_checked;
    }
    // The scroller running, its fade out and the field fading in.
    EXPECT_EQ(pictures_checked, 9);
}

TEST_P(PixelRecording, EveryPictureDecodesAndTheTextModeTakesThePictureAway) {
    const std::string out = dir_.read("end.out");
    const auto shown = pictures(out);
    // The scroller's 5 s and its fades of 8.3 s, a picture every third retrace.
    EXPECT_GT(shown.size(), 280u);
    if (is_kitty()) {
        // Once, after the last picture, the text mode deletes it.
        const std::size_t last_picture = out.rfind("\x1b_Ga=T");
        const std::size_t deletion = out.find("\x1b_Ga=d,d=I,i=");
        ASSERT_NE(deletion, std::string::npos);
        EXPECT_GT(deletion, last_picture);
        EXPECT_EQ(out.find("\x1b_Ga=d", deletion + 1), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Protocols, PixelRecording, ::testing::Values("kitty", "sixel"),
                         [](const auto& test) { return std::string(test.param); });

}  // namespace
}  // namespace advert
