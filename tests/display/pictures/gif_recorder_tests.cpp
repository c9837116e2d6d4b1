#include "display/pictures/gif_recorder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/pictures/dac_colour_8bit.h"
#include "display/pictures/screen_renderer.h"
#include "gif_reader.h"
#include "support/temp_dir.h"
#include "test_screens.h"

namespace display::pictures {
namespace {

using testing::GifMovie;

// Machine time in microseconds to the nearest hundredth of a second, as GIF delays count.
std::uint64_t hundredths(std::uint64_t time_us) {
    return (time_us + 5'000) / 10'000;
}

// Every character a different shape, the ninth column's line-graphics rule included.
std::array<std::uint8_t, kFont8x16Bytes> varied_font() {
    std::array<std::uint8_t, kFont8x16Bytes> font{};
    for (int i = 0; i < kFont8x16Bytes; ++i)
        font[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return font;
}

pc::VisibleState text_screen(std::uint64_t time_us) {
    pc::VisibleState state = testing::blank_text_screen();
    state.time_us = time_us;
    testing::put_cell(state, 1, 1, 'Q', 0x1E);
    testing::put_cell(state, 2, 1, 0xC4, 0x07);   // a box line that runs into the ninth column
    testing::put_cell(state, 40, 12, 'B', 0x8C);  // blinking
    state.cursor_column = 5;
    state.cursor_row = 3;
    return state;
}

pc::VisibleState graphics_screen(std::uint64_t time_us) {
    pc::VisibleState state;
    state.mode = pc::VideoMode::Graphics320x200;
    state.time_us = time_us;
    for (int n = 0; n < pc::kDacEntries; ++n) {
        state.dac[n] = {static_cast<std::uint8_t>(n % 64), static_cast<std::uint8_t>((n / 4) % 64),
                        static_cast<std::uint8_t>(63 - n % 64)};
    }
    state.dac[0] = {10, 20, 30};  // the border's colour
    for (int i = 0; i < pc::kGraphicsMemoryBytes; ++i)
        state.graphics[i] =
            static_cast<std::uint8_t>((i % pc::kGraphicsWidth) ^ (i / pc::kGraphicsWidth));
    return state;
}

void halve_dac(pc::VisibleState& state) {
    for (pc::DacColour& colour : state.dac)
        colour = {static_cast<std::uint8_t>(colour.red / 2),
                  static_cast<std::uint8_t>(colour.green / 2),
                  static_cast<std::uint8_t>(colour.blue / 2)};
}

class GifRecorderTest : public ::testing::Test {
  protected:
    // Records the retraces and then the end, and reads the file back.
    GifMovie record(const std::vector<pc::VisibleState>& retraces, const pc::VisibleState& end) {
        auto recorder = GifRecorder::open(path(), font_);
        if (!recorder.ok()) {
            ADD_FAILURE() << recorder.error().text;
            return {};
        }
        for (const pc::VisibleState& state : retraces) {
            const bbs::MessageResult<> status = recorder.value()->record(state);
            EXPECT_TRUE(status.ok()) << status.error().text;
        }
        const bbs::MessageResult<> status = recorder.value()->finish(end);
        EXPECT_TRUE(status.ok()) << status.error().text;
        auto movie = testing::read_gif(path());
        if (!movie) {
            ADD_FAILURE() << "giflib cannot read the recording";
            return {};
        }
        return *movie;
    }
    RgbImage expected(const pc::VisibleState& state) {
        RgbImage canvas;
        render_recording_frame(state, font_, scratch_, canvas);
        return canvas;
    }
    std::string path() const { return dir_.file("run.gif"); }

    test_support::TempDir dir_;
    std::array<std::uint8_t, kFont8x16Bytes> font_ = varied_font();
    RgbImage scratch_;
};

bool same_pixels(const RgbImage& a, const RgbImage& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!(a.at(x, y) == b.at(x, y))) return false;
        }
    }
    return true;
}

TEST_F(GifRecorderTest, EachFrameShowsItsRetraceInTheColoursOfItsDac) {
    std::vector<pc::VisibleState> retraces;
    retraces.push_back(text_screen(0));
    retraces.push_back(retraces.back());
    retraces.back().blink_on = false;  // the blinking cell and the cursor go
    retraces.push_back(retraces.back());
    halve_dac(retraces.back());  // a fade step changes every colour on the screen
    retraces.push_back(retraces.back());
    testing::put_cell(retraces.back(), 70, 20, 'Z', 0x0A);  // one cell alone
    retraces.push_back(graphics_screen(0));
    retraces.push_back(retraces.back());
    retraces.back().graphics[100 * pc::kGraphicsWidth + 160] = 77;
    retraces.back().dac[77] = {63, 0, 0};
    retraces.push_back(text_screen(0));
    for (std::size_t n = 0; n < retraces.size(); ++n)
        retraces[n].time_us = n * 20'000;  // two hundredths apart
    pc::VisibleState end = retraces.back();
    end.time_us = retraces.size() * 20'000;

    const GifMovie movie = record(retraces, end);
    EXPECT_EQ(movie.width, 720);
    EXPECT_EQ(movie.height, 400);
    EXPECT_TRUE(movie.loops);
    ASSERT_EQ(movie.frames.size(), retraces.size());
    for (std::size_t n = 0; n < retraces.size(); ++n) {
        EXPECT_TRUE(same_pixels(movie.frames[n].picture, expected(retraces[n]))) << "frame " << n;
        EXPECT_EQ(movie.frames[n].start, 2 * n) << "frame " << n;
        EXPECT_EQ(movie.frames[n].delay, 2u) << "frame " << n;
    }
    // A text frame's table is its 16 colours and the see-through entry; mode 0x13 has the DAC.
    EXPECT_EQ(movie.frames[0].colour_count, 32);
    EXPECT_EQ(movie.frames[5].colour_count, 256);
    // The lone cell is the lone rectangle.
    EXPECT_EQ(movie.frames[3].left, 69 * 9);
    EXPECT_EQ(movie.frames[3].top, 19 * 16);
    EXPECT_LE(movie.frames[3].width, 9);
    EXPECT_LE(movie.frames[3].height, 16);
}

TEST_F(GifRecorderTest, ModeThirteenIsDoubledAndCentredOnItsBorderColour) {
    const pc::VisibleState state = graphics_screen(0);
    pc::VisibleState end = state;
    end.time_us = 50'000;
    const GifMovie movie = record({state}, end);
    ASSERT_EQ(movie.frames.size(), 1u);
    RgbImage screen;
    render_screen(state, font_, screen);
    const Rgb border = dac_to_rgb(state.dac[0]);
    const RgbImage& shown = movie.frames[0].picture;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 720; ++x) {
            const bool inside = x >= 40 && x < 680;
            const Rgb want = inside ? screen.at((x - 40) / 2, y / 2) : border;
            ASSERT_EQ(shown.at(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(GifRecorderTest, UnchangedRetracesLengthenTheFrameBefore) {
    std::vector<pc::VisibleState> retraces;
    for (std::uint64_t n = 0; n < 12; ++n) {
        retraces.push_back(text_screen(n * 14'268));
        if (n >= 8) testing::put_cell(retraces.back(), 3, 3, 'X', 0x0F);
    }
    pc::VisibleState end = retraces.back();
    end.time_us += 14'268;
    const GifMovie movie = record(retraces, end);
    ASSERT_EQ(movie.frames.size(), 2u);
    EXPECT_EQ(movie.frames[0].delay, hundredths(8 * 14'268));
    EXPECT_EQ(movie.length(), hundredths(end.time_us));
}

struct PaceCase {
    std::uint64_t retrace_us;
    friend void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.retrace_us << " us"; }
};

class GifRecorderPace : public GifRecorderTest, public ::testing::WithParamInterface<PaceCase> {};

// Every retrace changes the screen. A frame begins at its retrace's time rounded to hundredths and
// lasts at least two of them; a retrace too soon after the frame before is skipped, never queued.
TEST_P(GifRecorderPace, FramesKeepToMachineTimeWithoutDrift) {
    const std::uint64_t step = GetParam().retrace_us;
    std::vector<pc::VisibleState> retraces;
    for (std::uint64_t n = 0; n < 300; ++n) {
        retraces.push_back(text_screen(n * step));
        testing::put_cell(retraces.back(), 10, 10, static_cast<std::uint8_t>(n), 0x0F);
        testing::put_cell(retraces.back(), 11, 10, static_cast<std::uint8_t>(n / 256), 0x0F);
    }
    pc::VisibleState end = retraces.back();
    end.time_us += 3'000;

    std::vector<std::size_t> shown = {0};
    for (std::size_t n = 1; n < retraces.size(); ++n) {
        if (hundredths(retraces[n].time_us) >=
            hundredths(retraces[shown.back()].time_us) + kShortestFrameDelay) {
            shown.push_back(n);
        }
    }
    const GifMovie movie = record(retraces, end);
    const bool last_was_skipped = shown.back() != retraces.size() - 1;
    ASSERT_EQ(movie.frames.size(), shown.size() + (last_was_skipped ? 1 : 0));
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const pc::VisibleState& retrace = retraces[shown[k]];
        ASSERT_EQ(movie.frames[k].start, k == 0 ? 0 : hundredths(retrace.time_us)) << k;
        ASSERT_TRUE(same_pixels(movie.frames[k].picture, expected(retrace))) << k;
        if (k + 1 < shown.size()) {
            ASSERT_GE(movie.frames[k].delay, kShortestFrameDelay) << k;
        }
    }
    EXPECT_TRUE(same_pixels(movie.frames.back().picture, expected(end)));
    EXPECT_EQ(movie.length(), hundredths(end.time_us));
}

INSTANTIATE_TEST_SUITE_P(Paces, GifRecorderPace,
                         ::testing::Values(PaceCase{10'000}, PaceCase{14'268}, PaceCase{20'000},
                                           PaceCase{33'333}));

TEST_F(GifRecorderTest, AStillnessLongerThanADelayHoldsGoesOnInFramesThatChangeNothing) {
    const pc::VisibleState first = text_screen(0);
    pc::VisibleState later = first;
    testing::put_cell(later, 1, 25, 'L', 0x0F);
    later.time_us = 700'000'000;  // 70,000 hundredths; a delay holds at most 65,535
    pc::VisibleState end = later;
    end.time_us += 20'000;
    const GifMovie movie = record({first, later}, end);
    ASSERT_EQ(movie.frames.size(), 3u);
    EXPECT_EQ(movie.frames[0].delay, 65'535u);
    EXPECT_TRUE(same_pixels(movie.frames[1].picture, expected(first)));
    EXPECT_EQ(movie.frames[2].start, 70'000u);
    EXPECT_TRUE(same_pixels(movie.frames[2].picture, expected(later)));
    EXPECT_EQ(movie.length(), 70'002u);
}

TEST_F(GifRecorderTest, AFileThatCannotBeCreatedIsAMessageNamingIt) {
    const std::string missing = dir_.file("no-such-dir/run.gif");
    const auto recorder = GifRecorder::open(missing, font_);
    ASSERT_FALSE(recorder.ok());
    EXPECT_NE(recorder.error().text.find(missing), std::string::npos) << recorder.error().text;
}

}  // namespace
}  // namespace display::pictures
