// Whole runs of the built advert on the headless display, in virtual time with scripted keys, read
// back from the .vga snapshots it writes: what each screen shows at chosen retraces, and the screen
// it leaves behind.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "advert/screen_image.h"
#include "advert/wave_scroller.h"
#include "advert/wave_scroller_drawing.h"
#include "advert_machine.h"
#include "display/pictures/snapshot.h"
#include "pc/vga_timing.h"

namespace advert {
namespace {

namespace fs = std::filesystem;
using display::pictures::Snapshot;
using testing::cell_offset;
using TextScreen = std::array<std::uint8_t, 4000>;

constexpr std::uint64_t kNsPerMs = 1'000'000;

// --- Machine time of the sequence, from its waits and fades and the VGA's retraces.

// The retrace at which a wait_retrace called at ns returns: a retrace under way is waited out.
std::uint64_t retrace_after(std::uint64_t ns) {
    return pc::vga_timing::frame_at(ns) + 1;
}
std::uint64_t retrace_ns(std::uint64_t frame) {
    return pc::vga_timing::retrace_start_ns(frame);
}
// A snapshot time (whole ms) whose first retrace at or after it is this frame's.
std::uint64_t snapshot_ms(std::uint64_t frame) {
    return retrace_ns(frame) / kNsPerMs;
}
// The first retrace at which a key pressed at ms is seen by a loop that looks once a retrace.
std::uint64_t retrace_seeing(std::uint64_t ms) {
    std::uint64_t frame = pc::vga_timing::frame_at(ms * kNsPerMs);
    if (retrace_ns(frame) / 1000 < ms * 1000) ++frame;
    return frame;
}

// Greeting: 2000 ms, then fades of 64 x 19 and 64 x 10 ms.
constexpr std::uint64_t kFramedScreenStartNs = (2000 + 64 * 19 + 64 * 10) * kNsPerMs;
// After a banner screen's last pass: the framed screen fades 64 x 50 and 64 x 10 ms; the contact
// screen waits 2000 ms and fades 64 x 100 and 64 x 20 ms.
constexpr std::uint64_t kAfterFramedScreenNs = 64 * (50 + 10) * kNsPerMs;
constexpr std::uint64_t kAfterContactScreenNs = (2000 + 64 * (100 + 20)) * kNsPerMs;

// --- The run.

struct AdvertRun {
    int exit_code = -1;
    fs::path dir;
    Snapshot snapshot(const std::string& name) const {
        const auto snapshot = display::pictures::read_snapshot(dir / (name + ".vga"));
        if (!snapshot) throw std::runtime_error("no snapshot " + name);
        return *snapshot;
    }
    Snapshot at(std::uint64_t frame) const { return snapshot(std::to_string(snapshot_ms(frame))); }
};

AdvertRun run_advert_binary(const std::string& keys, std::vector<std::uint64_t> snapshot_frames) {
    AdvertRun run;
    std::string pattern = (fs::temp_directory_path() / "advert-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
    run.dir = pattern;
    std::ranges::sort(snapshot_frames);
    std::string snapshots;
    for (const std::uint64_t frame : snapshot_frames) {
        if (!snapshots.empty()) snapshots += ',';
        snapshots += std::to_string(snapshot_ms(frame));
    }
    const std::string command = "cd '" + run.dir.string() +
                                "' && ADVERT_DISPLAY=headless ADVERT_KEYS='" + keys +
                                "' ADVERT_SNAPSHOTS='" + snapshots + "' ADVERT_SNAPSHOT_DIR='" +
                                run.dir.string() + "' '" ADVERT_BINARY "' 2>stderr.txt";
    const int status = std::system(command.c_str());
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// --- Expected screens.

TextScreen blank_screen(std::uint8_t attribute) {
    TextScreen screen;
    for (int cell = 0; cell < 2000; ++cell) {
        screen[cell * 2] = ' ';
        screen[cell * 2 + 1] = attribute;
    }
    return screen;
}

void put_text(TextScreen& screen, int column, int row, std::string_view text,
              std::uint8_t attribute) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        screen[cell_offset(column + static_cast<int>(i), row)] = static_cast<std::uint8_t>(text[i]);
        screen[cell_offset(column + static_cast<int>(i), row) + 1] = attribute;
    }
}

TextScreen screen_memory(const Snapshot& snapshot) {
    TextScreen screen{};
    if (snapshot.memory.size() == screen.size()) std::ranges::copy(snapshot.memory, screen.begin());
    return screen;
}

// The framed screen's picture with its texts and the emptied window.
TextScreen framed_screen() {
    TextScreen screen;
    std::ranges::copy(kScreenImage, screen.begin());
    put_text(screen, 28, 23, "Press any key to Continue", 0x09);
    put_text(screen, 33, 16, "C A L L  N O W !", 0x0A);
    put_text(screen, 26, 17, "+ 4 4  0 1 6 3 2  9 6 0 1 2 3 ", 0x8C);
    for (int row = 6; row <= 15; ++row)
        put_text(screen, 8, row, std::string(64, ' '), 0x07);
    return screen;
}

// Sparkles from seed 0: colour (seed div 65536) mod 10, then character (seed div 65536) mod 200
// + 32, each draw after seed := seed * 134775813 + 1.
void put_sparkles(TextScreen& screen, int count) {
    std::uint32_t seed = 0;
    for (int i = 0; i < count; ++i) {
        seed = seed * 134775813u + 1;
        const auto colour = static_cast<std::uint8_t>((seed >> 16) % 10);
        seed = seed * 134775813u + 1;
        const auto character = static_cast<char>((seed >> 16) % 200 + 32);
        put_text(screen, 8 + i % 64, 6 + i / 64, std::string_view(&character, 1), colour);
    }
}

bool same_palette(const Snapshot& a, const Snapshot& b) {
    return std::ranges::equal(a.dac, b.dac, [](const pc::DacColour& x, const pc::DacColour& y) {
        return x.red == y.red && x.green == y.green && x.blue == y.blue;
    });
}

std::string text_at(const Snapshot& snapshot, int column, int row, int length) {
    return snapshot.row_text(row).substr(column - 1, length);
}

// The two lines of the scroller after frames 0 to count - 1, drawn on a black screen.
std::vector<std::uint8_t> scroller_picture(int count) {
    testing::AdvertMachine machine;
    WaveScroller scroller;
    load_rom_font(machine.pc, scroller);
    build_wave_table(scroller);
    machine.pc.set_video_mode(pc::VideoMode::Graphics320x200);
    for (int frame = 0; frame < count; ++frame)
        draw_scroller_frame(machine.pc, scroller, static_cast<std::uint8_t>(frame));
    const auto memory = machine.pc.graphics_memory();
    return {memory.begin(), memory.end()};
}

// --- A run with a key for each screen, all of them Ctrl-C.

class AdvertRunTest : public ::testing::Test {
  protected:
    static constexpr std::uint64_t kFramedKeyMs = 6000, kContactKeyMs = 12500,
                                   kScrollerKeyMs = 25000;

    static void SetUpTestSuite() {
        framed_first = retrace_after(kFramedScreenStartNs);
        const std::uint64_t framed_end = retrace_seeing(kFramedKeyMs);
        contact_start_ns = retrace_ns(framed_end) + kAfterFramedScreenNs;
        contact_first = retrace_after(contact_start_ns);
        const std::uint64_t contact_end = retrace_seeing(kContactKeyMs);
        scroller_first = retrace_after(retrace_ns(contact_end) + kAfterContactScreenNs);
        const std::string keys = std::to_string(kFramedKeyMs) + ":ctrl-c," +
                                 std::to_string(kContactKeyMs) + ":ctrl-c," +
                                 std::to_string(kScrollerKeyMs) + ":ctrl-c";
        greeting_frame = retrace_after(100 * kNsPerMs);
        std::vector<std::uint64_t> frames = {greeting_frame, contact_first + 9, scroller_first + 1,
                                             scroller_first + 2};
        for (int k = 0; k <= 4; ++k)
            frames.push_back(framed_first + k);
        run.emplace(run_advert_binary(keys, frames));
    }
    static void TearDownTestSuite() {
        fs::remove_all(run->dir);
        run.reset();
    }

    static inline std::optional<AdvertRun> run;
    static inline std::uint64_t greeting_frame = 0, framed_first = 0, contact_start_ns = 0,
                                contact_first = 0, scroller_first = 0;
};

TEST_F(AdvertRunTest, EndsWithExitCode0ThoughEveryKeyWasCtrlC) {
    EXPECT_EQ(run->exit_code, 0);
}

TEST_F(AdvertRunTest, GreetingNamesTheProcessor) {
    const Snapshot greeting = run->at(greeting_frame);
    TextScreen expected = blank_screen(0x07);
    put_text(expected, 1, 2, " 80486 Detected", 0x07);
    put_text(expected, 1, 4, " Hi Folks!!!!!!     ", 0x04);
    EXPECT_EQ(greeting.mode, pc::VideoMode::Text80x25);
    EXPECT_EQ(testing::differing_cells(screen_memory(greeting), expected), "");
    EXPECT_EQ(greeting.cursor_column, 10);
    EXPECT_EQ(greeting.cursor_row, 12);
}

TEST_F(AdvertRunTest, FramedScreenShowsThePictureTextsAndStreamingWindow) {
    // At the first pass's retrace: 42 sparkles written, the banner not yet started.
    const Snapshot framed = run->at(framed_first);
    TextScreen expected = framed_screen();
    put_sparkles(expected, 42);
    EXPECT_EQ(testing::differing_cells(screen_memory(framed), expected), "");
    EXPECT_EQ(framed.cursor_column, 50);
    EXPECT_EQ(framed.cursor_row, 6);
    EXPECT_TRUE(same_palette(framed, run->at(greeting_frame))) << "faded in to the saved palette";
}

TEST_F(AdvertRunTest, BannerMovesOneCellAFrameAndStepsItsColourEverySecondFrame) {
    struct Frame {
        std::string tail;            // columns 75 to 80 of row 24
        std::uint8_t attributes[4];  // columns 1 to 4
    };
    const Frame frames[] = {
        {"    TT", {0x0F, 0x0F, 0x0F, 0x0F}},
        {"   Thh", {0x08, 0x08, 0x0F, 0x0F}},
        {"  Thee", {0x08, 0x08, 0x0F, 0x0F}},
        {" The  ", {0x07, 0x07, 0x08, 0x0F}},
    };
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const Snapshot snapshot = run->at(framed_first + k);
        EXPECT_EQ(text_at(snapshot, 75, 24, 6), frames[k - 1].tail);
        for (int column = 1; column <= 4; ++column)
            EXPECT_EQ(snapshot.attribute(column, 24), frames[k - 1].attributes[column - 1]);
        // About 50 sparkles a frame stream through the window.
        EXPECT_NE(snapshot.character(8 + (42 + 45 * k) % 64, 6 + (42 + 45 * k) / 64 - 1), ' ');
    }
}

TEST_F(AdvertRunTest, ContactScreenShowsItsThreeTextsAndBanner) {
    // At the tenth pass's retrace: nine passes of banner.
    const Snapshot contact = run->at(contact_first + 9);
    TextScreen expected = blank_screen(0x07);
    put_text(expected, 20, 16, " Fido 2:250/999 RANet 88:4401/999 ", 0x03);
    put_text(expected, 15, 5, " RING NOW - 01632 960123 : The Quillmoor BBS", 0x8C);
    put_text(expected, 25, 23, "Press any key to Continue", 0x09);
    put_text(expected, 71, 11, "The Quilll", 0x07);
    // Colour steps at passes 2, 4, 6 and 8 (entries 2 to 5: 08, 07, 08, 07), each moved on.
    expected[cell_offset(3, 11) + 1] = 0x08;
    expected[cell_offset(5, 11) + 1] = 0x08;
    EXPECT_EQ(testing::differing_cells(screen_memory(contact), expected), "");
    EXPECT_EQ(contact.cursor_column, 1);
    EXPECT_EQ(contact.cursor_row, 24);
}

TEST_F(AdvertRunTest, ScrollerDrawsAFrameAtEachRetraceOverTheLastOne) {
    for (int frames = 1; frames <= 2; ++frames) {
        SCOPED_TRACE(frames);
        const Snapshot scroller = run->at(scroller_first + frames);
        EXPECT_EQ(scroller.mode, pc::VideoMode::Graphics320x200);
        EXPECT_TRUE(scroller.memory == scroller_picture(frames));
        EXPECT_FALSE(same_palette(scroller, run->at(greeting_frame))) << "the mode's own palette";
    }
}

TEST_F(AdvertRunTest, ClosingLineStaysWithTheCursorBelowIt) {
    const Snapshot end = run->snapshot("end");
    TextScreen expected = blank_screen(0x07);
    put_text(expected, 15, 12, " RING NOW - 01632 960123 : The Quillmoor BBS", 0x8C);
    EXPECT_EQ(end.mode, pc::VideoMode::Text80x25);
    EXPECT_EQ(testing::differing_cells(screen_memory(end), expected), "");
    EXPECT_EQ(end.cursor_column, 1);
    EXPECT_EQ(end.cursor_row, 13);
    EXPECT_TRUE(same_palette(end, run->at(greeting_frame)));
}

// --- Keys that wait before the screens they end.

TEST(AdvertEarlyKeysTest, EachScreenEndsAfterOnePassWhenItsKeyIsAlreadyWaiting) {
    // 'a' in the greeting, 'b' in the framed screen's fades, 'c' in the contact screen's wait.
    const std::uint64_t framed_pass = retrace_after(kFramedScreenStartNs);
    const std::uint64_t contact_pass =
        retrace_after(retrace_ns(framed_pass) + kAfterFramedScreenNs);
    const std::uint64_t scroller_first =
        retrace_after(retrace_ns(contact_pass) + kAfterContactScreenNs);
    const std::uint64_t framed_fading = framed_pass + 10;
    const AdvertRun run =
        run_advert_binary("500:a,4500:b,9500:c", {framed_fading, scroller_first + 1});
    EXPECT_EQ(run.exit_code, 0);

    // The framed screen stopped after one pass: its banner holds one character, its window has
    // been emptied.
    TextScreen expected = framed_screen();
    put_text(expected, 79, 24, "TT", 0x0F);
    EXPECT_EQ(testing::differing_cells(screen_memory(run.at(framed_fading)), expected), "");

    // The scroller drew one frame and went straight on to its fade, which starts from the saved
    // text palette at full brightness.
    const Snapshot scroller = run.at(scroller_first + 1);
    EXPECT_TRUE(scroller.memory == scroller_picture(1));
    EXPECT_TRUE(same_palette(scroller, run.snapshot("end")));
    fs::remove_all(run.dir);
}

}  // namespace
}  // namespace advert
