// The asciicast recording of the terminal displays: the JSON text of its events for every byte a
// display can write, its times, its header, the files it writes and refuses, and the settings that
// ask for it.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "asciicast_reader.h"
#include "display/cells/cp437_characters.h"
#include "display/display_settings.h"
#include "display/terminal/recording/asciicast_recorder.h"
#include "display/terminal/recording/asciicast_text.h"
#include "support/temp_dir.h"

namespace display::terminal::recording {
namespace {

std::string json_of(std::string_view bytes, cells::CharacterSet characters) {
    std::string json;
    append_json_text(json, bytes, characters);
    return json;
}

TEST(AsciicastText, EveryControlByteIsEscapedAndComesBackAsItWas) {
    for (int code = 0; code < 128; ++code) {
        const std::string byte(1, static_cast<char>(code));
        for (const cells::CharacterSet characters :
             {cells::CharacterSet::Utf8, cells::CharacterSet::Cp437}) {
            const std::string json = json_of(byte, characters);
            for (const char c : json)
                EXPECT_TRUE(c >= 32 && c < 127) << "code " << code << ": " << json;
            EXPECT_EQ(testing::decode_json_string(json), byte) << "code " << code << ": " << json;
        }
    }
    EXPECT_EQ(json_of("\x1b[2J\r\n\b\t\f\"\\", cells::CharacterSet::Utf8),
              "\\u001b[2J\\r\\n\\b\\t\\f\\\"\\\\");
    EXPECT_EQ(json_of(std::string_view("\0\x7f", 2), cells::CharacterSet::Utf8), "\\u0000\\u007f");
}

TEST(AsciicastText, CodePage437BytesBecomeTheCharactersTheyShow) {
    for (int code = 128; code < 256; ++code) {
        const std::string byte(1, static_cast<char>(code));
        EXPECT_EQ(json_of(byte, cells::CharacterSet::Cp437),
                  cells::terminal_bytes(cells::CharacterSet::Utf8, static_cast<std::uint8_t>(code)))
            << code;
    }
    EXPECT_EQ(json_of("\x1b[1;37m\xdb\xb0 C\xc4", cells::CharacterSet::Cp437),
              "\\u001b[1;37m\u2588\u2591 C\u2500");
    // UTF-8 output is taken as it is.
    EXPECT_EQ(json_of("\u2588\u2591", cells::CharacterSet::Utf8), "\u2588\u2591");
}

TEST(AsciicastText, TimesAreSecondsWithSixDecimals) {
    struct Case {
        std::uint64_t us;
        const char* seconds;
    };
    for (const Case& c : {Case{0, "0.000000"}, Case{14'268, "0.014268"},
                          Case{31'833'866, "31.833866"}, Case{600'000'000, "600.000000"}}) {
        std::string text;
        append_seconds(text, c.us);
        EXPECT_EQ(text, c.seconds);
    }
}

TEST(AsciicastHeader, SaysTheSizeTheDisplayAndItsCharacters) {
    const std::string ansi = asciicast_header(DisplayKind::Ansi, cells::CharacterSet::Cp437);
    EXPECT_EQ(ansi.rfind("{\"version\": 2, \"width\": 80, \"height\": 25, ", 0), 0u) << ansi;
    EXPECT_NE(ansi.find("\"ADVERT_DISPLAY\": \"ansi\""), std::string::npos) << ansi;
    EXPECT_NE(ansi.find("code page 437"), std::string::npos) << ansi;
    const std::string terminal = asciicast_header(DisplayKind::Terminal, cells::CharacterSet::Utf8);
    EXPECT_NE(terminal.find("\"ADVERT_DISPLAY\": \"terminal\""), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("\"title\": \"advert on the terminal display"), std::string::npos);
    EXPECT_EQ(terminal.find("437"), std::string::npos) << terminal;
}

TEST(AsciicastRecorder, WritesTheHeaderAndOneLineAWrite) {
    test_support::TempDir dir;
    auto opened = AsciicastRecorder::open(dir.path() / "run.cast", DisplayKind::Ansi,
                                          cells::CharacterSet::Cp437);
    ASSERT_TRUE(opened.ok()) << opened.error().text;
    AsciicastRecorder& recorder = *opened.value();
    EXPECT_TRUE(recorder.record(14'268, "\x1b[H\xdb").ok());
    EXPECT_TRUE(recorder.record(28'536, "").ok());  // nothing written, no event
    EXPECT_TRUE(recorder.record(1'000'000, "\"x\"\r\n").ok());
    EXPECT_TRUE(recorder.finish().ok());

    const auto cast = testing::read_asciicast(dir.read("run.cast"));
    ASSERT_TRUE(cast.has_value()) << dir.read("run.cast");
    EXPECT_EQ(cast->header, asciicast_header(DisplayKind::Ansi, cells::CharacterSet::Cp437));
    ASSERT_EQ(cast->events.size(), 2u);
    EXPECT_EQ(cast->events[0].time_us, 14'268u);
    EXPECT_EQ(cast->events[0].text, "\x1b[H\u2588");
    EXPECT_EQ(cast->events[1].time_us, 1'000'000u);
    EXPECT_EQ(cast->events[1].text, "\"x\"\r\n");
}

TEST(AsciicastRecorder, AFileThatCannotBeWrittenIsAFailureThatNamesIt) {
    test_support::TempDir dir;
    const auto missing = AsciicastRecorder::open(dir.path() / "no" / "run.cast",
                                                 DisplayKind::Terminal, cells::CharacterSet::Utf8);
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().text.find("run.cast"), std::string::npos) << missing.error().text;

    // A full disk: the writes fail once the buffer goes out.
    auto full =
        AsciicastRecorder::open("/dev/full", DisplayKind::Terminal, cells::CharacterSet::Utf8);
    if (!full.ok()) GTEST_SKIP() << "no /dev/full";
    bbs::MessageResult<> status;
    const std::string frame(4096, 'x');
    for (int i = 0; i < 64 && status.ok(); ++i)
        status = full.value()->record(static_cast<std::uint64_t>(i) * 14'268, frame);
    if (status.ok()) status = full.value()->finish();
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().text.find("/dev/full"), std::string::npos) << status.error().text;
}

TEST(RecordSettings, TheTerminalDisplaysRecordAnAsciicastOfAScriptedRun) {
    struct Case {
        DisplayEnvironment environment;
        bool accepted;
    };
    const std::string keys = "100:enter";
    for (const Case& c : {
             Case{{.display = "terminal", .keys = keys, .record = "run.cast"}, true},
             Case{{.display = "ansi", .keys = keys, .record = "dir/run.cast"}, true},
             Case{{.display = "", .keys = keys, .record = "run.cast"}, true},
             Case{{.display = "headless", .record = "run.gif"}, true},
             Case{{.display = "headless", .record = "run"}, true},
             Case{{.display = "terminal", .record = "run.cast"}, false},  // no keys
             Case{{.display = "ansi", .keys = keys, .record = "run.gif"}, false},
             Case{{.display = "terminal", .keys = keys, .record = "run.cast.txt"}, false},
             Case{{.display = "headless", .keys = keys, .record = "run.cast"}, false},
             Case{{.display = "window", .keys = keys, .record = "run.cast"}, false},
             Case{{.display = "window", .record = "run.gif"}, false},
         }) {
        const auto settings = parse_display_settings(c.environment);
        const std::string what = c.environment.display.value_or("") + " " + *c.environment.record;
        ASSERT_EQ(settings.ok(), c.accepted) << what;
        if (c.accepted) {
            EXPECT_EQ(settings.value().script.record_path, *c.environment.record) << what;
        } else {
            EXPECT_EQ(settings.error().text.rfind("ADVERT_RECORD: ", 0), 0u)
                << settings.error().text;
            EXPECT_EQ(settings.error().text.find('\n'), std::string::npos) << settings.error().text;
        }
    }
}

}  // namespace
}  // namespace display::terminal::recording
