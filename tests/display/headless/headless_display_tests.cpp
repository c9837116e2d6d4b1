#include "display/headless/headless_display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "display/launcher/launch.h"
#include "display/pictures/png_file.h"
#include "display/pictures/screen_renderer.h"
#include "display/pictures/snapshot.h"
#include "pc/keyboard.h"
#include "pc/stop_run.h"
#include "support/temp_dir.h"
#include "test_screens.h"

namespace display::headless {
namespace {

// Retrace n of the VGA begins at about 14,268 us times n.
constexpr std::uint64_t kFrameUs = 14'268;

// A file that cannot be opened gives an empty vector, so a missing snapshot shows up as a mismatch
// instead of an exception.
std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The first character differs from frame to frame, so a snapshot of the wrong retrace does not
// match: frame(1) holds '1', and frame(16) holds '@', which is 0x30 + 16.
pc::VisibleState frame(std::uint64_t n) {
    pc::VisibleState state = testing::blank_text_screen();
    state.frame = n;
    state.time_us = n * kFrameUs;
    state.text[0] = static_cast<std::uint8_t>('0' + n);
    return state;
}

class HeadlessDisplayTest : public ::testing::Test {
  protected:
    // Takes the settings by value because it sets snapshot_dir itself; a test names only the
    // settings it is about.
    std::unique_ptr<HeadlessDisplay> display_with(ScriptSettings settings) {
        settings.snapshot_dir = dir_.path();
        return std::make_unique<HeadlessDisplay>(std::move(settings), testing::uniform_font(0x3C));
    }
    bool exists(const std::string& name) const {
        return std::filesystem::exists(dir_.path() / name);
    }

    test_support::TempDir dir_;
};

struct SnapshotTimingCase {
    std::uint64_t at_ms;
    std::uint64_t shown_in_frame;  // the first retrace at or after at_ms
    friend void PrintTo(const SnapshotTimingCase& c, std::ostream* os) {
        *os << c.at_ms << " ms in frame " << c.shown_in_frame;
    }
};

class HeadlessSnapshotTiming : public HeadlessDisplayTest,
                               public ::testing::WithParamInterface<SnapshotTimingCase> {};

TEST_P(HeadlessSnapshotTiming, TakesTheFirstRetraceAtOrAfterTheTime) {
    const auto [at_ms, shown_in_frame] = GetParam();
    auto display = display_with({.snapshot_ms = {at_ms}});
    const std::string name = std::to_string(at_ms);
    // The four retraces fall at 14.268, 28.536, 42.804 and 57.072 ms. Looking after each one
    // catches a file written too early as well as one written too late.
    for (std::uint64_t n = 1; n <= 4; ++n) {
        display->show_frame(frame(n));
        ASSERT_EQ(exists(name + ".vga"), n >= shown_in_frame) << "after frame " << n;
        ASSERT_EQ(exists(name + ".png"), n >= shown_in_frame) << "after frame " << n;
    }
    // Read after all four retraces, so a later one that wrote the file again would be noticed.
    EXPECT_EQ(file_bytes(dir_.path() / (name + ".vga")),
              pictures::encode_snapshot(frame(shown_in_frame)));
}

// The times lie close to either side of a retrace: 14 ms is met by the one at 14.268 ms, while 15
// ms has just missed it and waits for 28.536 ms.
INSTANTIATE_TEST_SUITE_P(Cases, HeadlessSnapshotTiming,
                         ::testing::Values(SnapshotTimingCase{0, 1}, SnapshotTimingCase{14, 1},
                                           SnapshotTimingCase{15, 2}, SnapshotTimingCase{28, 2},
                                           SnapshotTimingCase{29, 3}, SnapshotTimingCase{57, 4}));

TEST_F(HeadlessDisplayTest, WritesEveryTimeThatOneRetraceReaches) {
    auto display = display_with({.snapshot_ms = {1, 2, 3, 20}});
    display->show_frame(frame(1));
    for (const char* name : {"1.vga", "2.vga", "3.vga"}) {
        EXPECT_EQ(file_bytes(dir_.path() / name), pictures::encode_snapshot(frame(1))) << name;
    }
    EXPECT_FALSE(exists("20.vga"));
    display->show_frame(frame(2));
    EXPECT_EQ(file_bytes(dir_.path() / "20.vga"), pictures::encode_snapshot(frame(2)));
}

TEST_F(HeadlessDisplayTest, FinishWritesTheScreenLeftBehind) {
    auto display = display_with({});
    pc::VisibleState last = frame(3);
    last.mode = pc::VideoMode::Graphics320x200;
    last.graphics[100] = 9;
    display->finish(last);
    EXPECT_EQ(file_bytes(dir_.path() / "end.vga"), pictures::encode_snapshot(last));
    EXPECT_TRUE(exists("end.png"));
}

TEST_F(HeadlessDisplayTest, TheEndPictureShowsBlinkingTextInItsVisiblePhase) {
    auto display = display_with({});
    pc::VisibleState last = frame(16);  // a retrace of the blink's dark phase
    last.blink_on = false;
    // Text memory alternates character and attribute, so this is the attribute of the first cell,
    // whose character frame() has set.
    last.text[1] = 0x8C;  // light red with blink on black
    pc::VisibleState visible = last;
    visible.blink_on = true;
    display->finish(last);

    auto picture = pictures::read_png(dir_.path() / "end.png");
    ASSERT_TRUE(picture.has_value());
    pictures::RgbImage expected;
    pictures::render_screen(visible, testing::uniform_font(0x3C), expected);
    EXPECT_EQ(std::vector<std::uint8_t>(picture->bytes(), picture->bytes() + 720 * 400 * 3),
              std::vector<std::uint8_t>(expected.bytes(), expected.bytes() + 720 * 400 * 3));
    // Only the picture is drawn in the lit phase; the snapshot keeps blink_on false, as the
    // machine left it.
    EXPECT_EQ(file_bytes(dir_.path() / "end.vga"), pictures::encode_snapshot(last));
}

TEST_F(HeadlessDisplayTest, AFileThatCannotBeWrittenStopsTheRun) {
    auto display = display_with({.snapshot_ms = {0}});
    // The directory goes after the display is built, so the failure is met while writing and has
    // to travel out of show_frame.
    std::filesystem::remove_all(dir_.path());
    try {
        display->show_frame(frame(1));
        FAIL() << "no stop";
    } catch (const pc::StopRun& stop) {
        EXPECT_EQ(stop.exit_code, kExitFailed);
        EXPECT_NE(stop.message.find("0.png"), std::string::npos) << stop.message;
    }
}

std::vector<std::uint16_t> take_all(pc::Keyboard& keyboard) {
    std::vector<std::uint16_t> keys;
    while (keyboard.has_key())
        keys.push_back(keyboard.take());
    return keys;
}

struct DeliveryCase {
    std::uint64_t now_us;
    std::vector<std::uint16_t> delivered;
};

TEST_F(HeadlessDisplayTest, HandsOverEachKeyOnceItsTimeHasCome) {
    // The script counts in milliseconds and deliver_keys in microseconds, so the first two keys
    // fall due at 100'000.
    auto display = display_with({.keys = {{100, 0x1E61}, {100, 0x3062}, {250, 0x1C0D}}});
    pc::Keyboard keyboard;
    const std::vector<DeliveryCase> steps = {
        {0, {}},       {99'999, {}},        {100'000, {0x1E61, 0x3062}},
        {249'999, {}}, {400'000, {0x1C0D}}, {500'000, {}}};
    for (const auto& [now_us, delivered] : steps) {
        // Each step's keys are drained before the next, so a key handed over twice would appear in
        // a later step. The look at 400'000 also shows that a key missed at 250'000 is still
        // delivered.
        display->deliver_keys(now_us, keyboard);
        EXPECT_EQ(take_all(keyboard), delivered) << "at " << now_us << " us";
    }
}

TEST_F(HeadlessDisplayTest, AFullBufferDropsTheKeysThatDoNotFit) {
    ScriptSettings settings;
    for (std::uint16_t i = 0; i < 20; ++i)
        settings.keys.push_back({0, static_cast<std::uint16_t>(0x1E61 + i)});
    auto display = display_with(settings);
    pc::Keyboard keyboard;
    display->deliver_keys(0, keyboard);
    const auto keys = take_all(keyboard);
    // The earliest 15 of the 20 keys are kept, so the last one read is 0x1E61 + 14 and not the end
    // of the script.
    ASSERT_EQ(keys.size(), 15u);
    EXPECT_EQ(keys.front(), 0x1E61);
    EXPECT_EQ(keys.back(), 0x1E61 + 14);
}

// Returns -1 when the run goes on. The checks are EXPECT and not ASSERT because a fatal assertion
// cannot be used in a function that returns a value.
int stop_code(HeadlessDisplay& display, std::uint64_t now_us, pc::Keyboard& keyboard) {
    try {
        display.deliver_keys(now_us, keyboard);
        return -1;
    } catch (const pc::StopRun& stop) {
        EXPECT_EQ(stop.message.find('\n'), std::string::npos);
        EXPECT_NE(stop.message.find("ADVERT_KEYS"), std::string::npos) << stop.message;
        return stop.exit_code;
    }
}

TEST_F(HeadlessDisplayTest, GivesUpTenMinutesAfterTheScriptRanOutOnAnEmptyKeyboard) {
    auto display = display_with({.keys = {{1'000'000, 0x1E61}}});
    pc::Keyboard keyboard;
    // Waiting for a scripted key is never given up, however long it takes.
    EXPECT_EQ(stop_code(*display, 0, keyboard), -1);
    // 900 seconds is already more than ten minutes, but the key due at 1,000 seconds is still to
    // come.
    EXPECT_EQ(stop_code(*display, 900'000'000, keyboard), -1);
    // The key arrives and is read; from the first empty look on, the clock runs.
    EXPECT_EQ(stop_code(*display, 1'000'000'000, keyboard), -1);
    keyboard.take();
    const std::uint64_t empty_from = 1'000'000'100;
    EXPECT_EQ(stop_code(*display, empty_from, keyboard), -1);
    EXPECT_EQ(stop_code(*display, empty_from + kGiveUpWaitingUs - 1, keyboard), -1);
    // The limit itself counts: one microsecond less goes on, the exact value stops.
    EXPECT_EQ(stop_code(*display, empty_from + kGiveUpWaitingUs, keyboard), kExitWaitsForever);
}

TEST_F(HeadlessDisplayTest, AKeyLeftInTheBufferIsNoWait) {
    auto display = display_with({});
    pc::Keyboard keyboard;
    EXPECT_EQ(stop_code(*display, 0, keyboard), -1);
    keyboard.press(0x1E61);
    // Ten minutes after the first empty look, this call would stop the run if the waiting key had
    // not ended that wait.
    EXPECT_EQ(stop_code(*display, kGiveUpWaitingUs, keyboard), -1);
    keyboard.take();
    // The wait starts afresh with the next empty look.
    EXPECT_EQ(stop_code(*display, kGiveUpWaitingUs + 5, keyboard), -1);
    EXPECT_EQ(stop_code(*display, 2 * kGiveUpWaitingUs + 4, keyboard), -1);
    EXPECT_EQ(stop_code(*display, 2 * kGiveUpWaitingUs + 5, keyboard), kExitWaitsForever);
}

}  // namespace
}  // namespace display::headless
