#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "display/launcher/launch.h"
#include "display/launcher/launch_with.h"
#include "display/pictures/png_file.h"
#include "display/pictures/snapshot.h"
#include "gif_reader.h"
#include "pc/machine.h"
#include "pc/vga_rom.h"
#include "pc/vga_timing.h"
#include "support/temp_dir.h"

namespace display::launcher {
namespace {

// Runs tiny programs on the machine through the launcher, with the installed VGA ROM.
class LaunchTest : public ::testing::Test {
  protected:
    // Fills in only what the caller left unset, so a case can still pass its own display or
    // snapshot directory, a bad one included.
    LaunchEnvironment environment(DisplayEnvironment display = {}) const {
        if (!display.display) display.display = "headless";
        if (!display.snapshot_dir) display.snapshot_dir = dir_.path().string();
        return {display};
    }
    int run(const LaunchEnvironment& environment, const Program& program) {
        // Empties the text of the run before, so a test that launches several times judges each
        // run by its own messages.
        errors_.str("");
        return launch_with(environment, program, errors_);
    }
    std::optional<pictures::Snapshot> snapshot(const std::string& name) const {
        return pictures::read_snapshot(dir_.path() / (name + ".vga"));
    }
    bool exists(const std::string& name) const {
        return std::filesystem::exists(dir_.path() / name);
    }
    // The messages written, each one line.
    std::string errors() const { return errors_.str(); }

    test_support::TempDir dir_;
    std::ostringstream errors_;
};

// Has no exit of its own for a key that does not come; the launcher has to break it off from
// within key_waiting.
void wait_for_key_forever(pc::Machine& machine) {
    while (!machine.key_waiting()) {
    }
}

TEST_F(LaunchTest, ANormalEndGivesZeroAndTheEndSnapshot) {
    const int code = run(environment(), [](pc::Machine& machine) {
        machine.text_memory()[0] = 'Q';
        // Positions count from 0 here and from 1 in the snapshot, so {4, 2} is read back as column
        // 5, row 3.
        machine.set_cursor_position({4, 2});
    });
    EXPECT_EQ(code, kExitNormal);
    EXPECT_EQ(errors(), "");
    const auto end = snapshot("end");
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->character(1, 1), 'Q');
    EXPECT_EQ(end->cursor_column, 5);
    EXPECT_EQ(end->cursor_row, 3);
    EXPECT_TRUE(exists("end.png"));
}

// One faulty setting and the variable that the message has to blame for it.
struct BadSettingsCase {
    DisplayEnvironment display;
    std::string variable;
    friend void PrintTo(const BadSettingsCase& c, std::ostream* os) { *os << c.variable; }
};

class LaunchBadSettings : public LaunchTest,
                          public ::testing::WithParamInterface<BadSettingsCase> {};

TEST_P(LaunchBadSettings, GiveTwoAndOneLineBeforeAnythingRuns) {
    DisplayEnvironment display = GetParam().display;
    // The parameters are made before the test has its directory, so this word is turned into a
    // path inside it only now.
    if (display.snapshot_dir == "missing")
        display.snapshot_dir = (dir_.path() / "missing").string();
    bool ran = false;
    const int code = run(environment(display), [&ran](pc::Machine&) { ran = true; });
    EXPECT_EQ(code, kExitBadSettings);
    EXPECT_FALSE(ran);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for the prefix.
    EXPECT_EQ(errors().rfind(GetParam().variable + ": ", 0), 0u) << errors();
    // The first line break is also the last character, so the message is a single finished line.
    EXPECT_EQ(errors().find('\n'), errors().size() - 1) << errors();
    EXPECT_FALSE(exists("end.vga"));
}

// The values fail in different ways: an unknown display or key name, a time that is no number,
// times out of order, a directory that is not there, and a directory where a file is needed. The
// last case pairs a recording with the ansi display, and ADVERT_RECORD gets the blame.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchBadSettings,
    ::testing::Values(BadSettingsCase{{.display = "sdl"}, "ADVERT_DISPLAY"},
                      BadSettingsCase{{.keys = "100:nokey"}, "ADVERT_KEYS"},
                      BadSettingsCase{{.keys = "ten:a"}, "ADVERT_KEYS"},
                      BadSettingsCase{{.snapshots = "5,4"}, "ADVERT_SNAPSHOTS"},
                      BadSettingsCase{{.snapshot_dir = "missing"}, "ADVERT_SNAPSHOT_DIR"},
                      BadSettingsCase{{.record = "no-such-dir/run.gif"}, "ADVERT_RECORD"},
                      BadSettingsCase{{.record = "."}, "ADVERT_RECORD"},
                      BadSettingsCase{{.display = "ansi", .record = "run.gif"}, "ADVERT_RECORD"}));

TEST_F(LaunchTest, ARomThatCannotBeUsedIsABadSetting) {
    // The temporary stream closes at the end of this statement, so all 32,768 bytes are in the
    // file before the launcher reads it. This file exists and can be read, unlike no-rom.bin, and
    // must be refused for its contents.
    std::ofstream(dir_.path() / "blank.bin") << std::string(32768, '\0');
    for (const char* name : {"no-rom.bin", "blank.bin"}) {
        LaunchEnvironment bad_rom = environment();
        bad_rom.vga_rom = (dir_.path() / name).string();
        bool ran = false;
        EXPECT_EQ(run(bad_rom, [&ran](pc::Machine&) { ran = true; }), kExitBadSettings) << name;
        EXPECT_FALSE(ran);
        EXPECT_EQ(errors().rfind("ADVERT_VGA_ROM: ", 0), 0u) << errors();
        EXPECT_NE(errors().find(name), std::string::npos) << errors();
        EXPECT_EQ(errors().find('\n'), errors().size() - 1) << errors();
    }
}

TEST_F(LaunchTest, AWindowModuleThatCannotBeLoadedIsABadSettingNamedInOneLine) {
    // A FIFO at the module's name, which an open for reading would wait on for ever.
    const std::filesystem::path fifo = dir_.path() / "advert-window.so";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    LaunchEnvironment window = environment({.display = "window"});
    window.window_module = fifo;
    bool ran = false;
    EXPECT_EQ(run(window, [&ran](pc::Machine&) { ran = true; }), kExitBadSettings);
    EXPECT_FALSE(ran);
    EXPECT_EQ(errors().rfind("ADVERT_DISPLAY: the window display cannot be loaded (", 0), 0u)
        << errors();
    EXPECT_NE(errors().find('"' + fifo.string() + '"'), std::string::npos) << errors();
    EXPECT_EQ(errors().find('\n'), errors().size() - 1) << errors();
}

TEST_F(LaunchTest, AProgramWaitingForAKeyThatNeverComesIsStoppedWithThree) {
    // Kept outside the lambda because the stop leaves it in the middle of its loop. Zero means not
    // yet set, which is unambiguous here since the loop starts after the first second.
    std::uint64_t first_empty_ns = 0;
    std::uint64_t last_empty_ns = 0;
    const int code = run(environment({.keys = "1000:a"}), [&](pc::Machine& machine) {
        wait_for_key_forever(machine);
        // The key has to be taken out, or key_waiting would stay true and the second wait would
        // end at once.
        machine.read_key();
        machine.text_memory()[0] = 'W';
        while (!machine.key_waiting()) {
            if (first_empty_ns == 0) first_empty_ns = machine.now_ns();
            last_empty_ns = machine.now_ns();
        }
    });
    EXPECT_EQ(code, kExitWaitsForever);
    EXPECT_EQ(errors().find('\n'), errors().size() - 1) << errors();
    // Stopped at the first look ten minutes of machine time after the first empty one; the
    // waiting program looks once a retrace.
    const std::uint64_t ten_minutes_ns = 600'000'000'000;
    const std::uint64_t frame_ns = 14'268'124;
    EXPECT_GE(first_empty_ns, 1'000'000'000u);
    // The look that stops the run does not return, so the last time noted belongs to the look
    // before it: less than ten minutes after the first, but by no more than one retrace.
    EXPECT_LT(last_empty_ns - first_empty_ns, ten_minutes_ns);
    EXPECT_GE(last_empty_ns - first_empty_ns, ten_minutes_ns - frame_ns);
    const auto end = snapshot("end");
    ASSERT_TRUE(end.has_value());
    // The end snapshot is written for a stopped run too, and the W shows that the program went on
    // after its key.
    EXPECT_EQ(end->character(1, 1), 'W');
}

TEST_F(LaunchTest, ScriptedKeysArriveAtTheirTimes) {
    std::vector<std::pair<std::uint64_t, std::uint16_t>> seen;
    const int code = run(environment({.keys = "500:x,500:up,2000:enter"}), [&seen](pc::Machine& m) {
        for (int i = 0; i < 3; ++i) {
            wait_for_key_forever(m);
            seen.emplace_back(m.now_ns(), m.read_key());
        }
    });
    ASSERT_EQ(code, kExitNormal) << errors();
    ASSERT_EQ(seen.size(), 3u);
    // Keys show at the first keyboard look at or after their time; a waiting program looks at
    // every retrace, 14.27 ms apart.
    const std::uint64_t frame_ns = 14'268'124;
    // Retrace 36, at about 513.65 ms, is the first from 500 ms on, which lies within the one-frame
    // window. The two keys due at 500 ms must also keep the order of the script.
    for (const auto& [index, key, at_ms] :
         {std::tuple{0, 0x2D78, 500}, std::tuple{1, 0x4800, 500}, std::tuple{2, 0x1C0D, 2000}}) {
        EXPECT_EQ(seen[index].second, key) << index;
        EXPECT_GE(seen[index].first, at_ms * 1'000'000ull) << index;
        EXPECT_LT(seen[index].first, at_ms * 1'000'000ull + frame_ns) << index;
    }
}

TEST_F(LaunchTest, SnapshotsShowTheFirstRetraceAtOrAfterTheirTime) {
    const int code = run(environment({.snapshots = "30,100"}), [](pc::Machine& machine) {
        machine.text_memory()[0] = '1';
        machine.wait_ms(40);  // the retrace after 30 ms comes at 42.8 ms
        machine.text_memory()[0] = '2';
        machine.wait_ms(100);
        machine.text_memory()[0] = '3';
    });
    ASSERT_EQ(code, kExitNormal) << errors();
    // The time 100 is met by the retrace at about 114.1 ms, since the one before comes at 99.9 ms.
    // The program writes its 3 only after 140 ms, so both timed snapshots hold 2.
    for (const auto& [name, character] : {std::pair{"30", '2'}, {"100", '2'}, {"end", '3'}}) {
        const auto shot = snapshot(name);
        ASSERT_TRUE(shot.has_value()) << name;
        EXPECT_EQ(shot->character(1, 1), character) << name;
        EXPECT_TRUE(exists(std::string(name) + ".png")) << name;
    }
}

TEST_F(LaunchTest, SnapshotsInModeThirteenHoldItsMemory) {
    const int code = run(environment({.snapshots = "20"}), [](pc::Machine& machine) {
        machine.set_video_mode(pc::VideoMode::Graphics320x200);
        // Offset 63,999 is the last of the 64,000 bytes, so a snapshot that lost its tail would be
        // caught. Pixels count from 0, unlike characters.
        machine.graphics_memory()[320 * 199 + 319] = 40;
        // Long enough to take in the retrace at about 28.5 ms, the first after the 20 ms asked
        // for.
        machine.wait_ms(30);
    });
    ASSERT_EQ(code, kExitNormal) << errors();
    const auto shot = snapshot("20");
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->mode, pc::VideoMode::Graphics320x200);
    EXPECT_EQ(shot->memory.size(), 64'000u);
    EXPECT_EQ(shot->pixel(319, 199), 40);
}

// The recording beside the snapshots: the screen changes only between retraces far apart, so that
// every change has a frame of its own.
TEST_F(LaunchTest, ARecordingShowsWhatTheSnapshotsShowAndLastsTheRunsTime) {
    const std::string gif = (dir_.path() / "run.gif").string();
    std::uint64_t end_ns = 0;
    // The screen changes at about 200, 350 and 500 ms, so each of the four snapshot times falls
    // into a different stage: the first text, the darker grey, mode 0x13 and the second text.
    const int code = run(environment({.snapshots = "100,250,400,600", .record = gif}),
                         [&](pc::Machine& machine) {
                             machine.text_memory()[0] = 'A';
                             machine.wait_ms(200);
                             machine.write_port(pc::ports::kDacWriteIndex,
                                                7);  // the grey of text colour 7 goes darker
                             // The DAC takes red, green and blue as three writes to the same port.
                             for (int component = 0; component < 3; ++component)
                                 machine.write_port(pc::ports::kDacData, 20);
                             machine.wait_ms(150);
                             machine.set_video_mode(pc::VideoMode::Graphics320x200);
                             machine.graphics_memory()[320 * 100 + 160] = 40;
                             machine.wait_ms(150);
                             machine.set_video_mode(pc::VideoMode::Text80x25);
                             machine.text_memory()[0] = 'Z';
                             machine.wait_ms(333);
                             end_ns = machine.now_ns();
                         });
    ASSERT_EQ(code, kExitNormal) << errors();
    const auto movie = testing::read_gif(gif);
    ASSERT_TRUE(movie.has_value());
    // The frame in progress one nanosecond before the time, plus one, is the first retrace at or
    // after it, even when a retrace falls exactly on the time. For 100 ms that is frame 7 + 1,
    // which starts at 114,144 us.
    for (const std::uint64_t ms : {100, 250, 400, 600}) {
        const auto png = pictures::read_png(dir_.path() / (std::to_string(ms) + ".png"));
        ASSERT_TRUE(png.has_value()) << ms;
        // The snapshot shows the first retrace at or after its time.
        const std::uint64_t retrace_us =
            pc::vga_timing::retrace_start_ns(pc::vga_timing::frame_at(ms * 1'000'000 - 1) + 1) /
            1000;
        // The movie is asked in hundredths of a second, rounded to the nearest as the recording
        // rounds them: 114,144 us becomes 11.
        const pictures::RgbImage& shown = movie->at((retrace_us + 5'000) / 10'000).picture;
        // A text picture gives scale 1 and left 0. A 320x200 picture gives scale 2 and left (720 -
        // 640) / 2 = 40, and the border beside it is not compared.
        const int scale = shown.height() / png->height();  // mode 0x13 doubled, centred
        const int left = (shown.width() - png->width() * scale) / 2;
        bool same = true;
        for (int y = 0; y < shown.height() && same; ++y) {
            for (int x = 0; x < png->width() * scale && same; ++x)
                same = shown.at(left + x, y) == png->at(x / scale, y / scale);
        }
        EXPECT_TRUE(same) << ms << " ms";
    }
    // The length follows from the rounded end time and not from a sum of rounded frames; an end at
    // 833 ms makes 83 hundredths.
    EXPECT_EQ(movie->length(), (end_ns / 1000 + 5'000) / 10'000);
}

}  // namespace
}  // namespace display::launcher
