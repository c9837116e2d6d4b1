#include "display/display_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace display {
namespace {

// GoogleTest finds PrintTo by argument-dependent lookup and uses it to show the parameter, so a
// failing case is named by its script text.
struct GoodKeysCase {
    std::string text;
    std::vector<ScriptedKey> keys;
    friend void PrintTo(const GoodKeysCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class KeyScriptAccepts : public ::testing::TestWithParam<GoodKeysCase> {};

// Key words: scan code high byte, character low byte, as the BIOS buffers them.
TEST_P(KeyScriptAccepts, TimesAndKeyNames) {
    const auto keys = parse_key_script(GetParam().text);
    ASSERT_TRUE(keys.ok()) << keys.error().text;
    EXPECT_EQ(keys.value(), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyScriptAccepts,
    ::testing::Values(
        GoodKeysCase{"", {}}, GoodKeysCase{"100:a", {{100, 0x1E61}}},
        GoodKeysCase{"0:A,0:enter,2500:esc", {{0, 0x1E41}, {0, 0x1C0D}, {2500, 0x011B}}},
        GoodKeysCase{"1:space,2: ,3:tab,4:backspace",
                     {{1, 0x3920}, {2, 0x3920}, {3, 0x0F09}, {4, 0x0E08}}},
        GoodKeysCase{"5:up,6:down,7:left,8:right",
                     {{5, 0x4800}, {6, 0x5000}, {7, 0x4B00}, {8, 0x4D00}}},
        GoodKeysCase{"9:f1,10:f10,11:ctrl-c", {{9, 0x3B00}, {10, 0x4400}, {11, 0x2E03}}},
        GoodKeysCase{"100:,", {{100, 0x332C}}},                       // a comma as the key
        GoodKeysCase{"100:,,200:1", {{100, 0x332C}, {200, 0x0231}}},  // ... before another key
        GoodKeysCase{"100::", {{100, 0x273A}}}, GoodKeysCase{"007:x", {{7, 0x2D78}}},
        GoodKeysCase{"86400000:q", {{86400000, 0x1071}}}));  // a day: the latest time

// Serves both the key script and the snapshot time rejections. in_message includes the quotation
// marks, so an empty entry is looked for as a pair of quotes with nothing between them.
struct BadCase {
    std::string text;
    std::string in_message;  // the part of the message that points at the fault
    friend void PrintTo(const BadCase& c, std::ostream* os) {
        *os << '"';
        // Bytes outside printable ASCII are shown in hex to keep test names readable. The cast
        // avoids sign extension, and adding 0 promotes the byte to int so that it prints as a
        // number rather than a character.
        for (const char ch : c.text) {
            if (ch >= 32 && ch < 127) {
                *os << ch;
            } else {
                *os << "\\x" << std::hex << (static_cast<unsigned char>(ch) + 0);
            }
        }
        *os << '"';
    }
};

class KeyScriptRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(KeyScriptRejects, WithAMessageNamingTheVariableAndTheEntry) {
    const auto keys = parse_key_script(GetParam().text);
    ASSERT_FALSE(keys.ok());
    EXPECT_EQ(keys.error().text.rfind("ADVERT_KEYS: ", 0), 0u) << keys.error().text;
    EXPECT_NE(keys.error().text.find(GetParam().in_message), std::string::npos)
        << keys.error().text;
    EXPECT_EQ(keys.error().text.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyScriptRejects,
    ::testing::Values(BadCase{"100", "\"100\""}, BadCase{"100:", "\"100:\""},
                      BadCase{"x:a", "\"x\""}, BadCase{"-5:a", "\"-5\""}, BadCase{"+5:a", "\"+5\""},
                      BadCase{" 5:a", "\" 5\""}, BadCase{":a", "\"\""},
                      BadCase{"100:foo", "\"foo\""}, BadCase{"100:F11", "\"F11\""},
                      BadCase{"100:\x7f", "\"\\x7f\""}, BadCase{"100:a,", "\"\""},
                      BadCase{"100:a,,200:b", "\"\""}, BadCase{"100:,200:b", "\"100:\""},
                      BadCase{"200:a,100:b", "\"100:b\""},
                      BadCase{"99999999999999999999:a", "\"99999999999999999999\""},
                      BadCase{"18446744073709552:a", "\"18446744073709552\""},
                      // Past a day of machine time a run would never end.
                      BadCase{"86400001:a",
                              "\"86400001\" in \"86400001:a\" (milliseconds up to "
                              "86400000, a day)"},
                      BadCase{"18446744073709551:a", "\"18446744073709551\""}));

struct GoodTimesCase {
    std::string text;
    std::vector<std::uint64_t> times;
    friend void PrintTo(const GoodTimesCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class SnapshotTimesAccept : public ::testing::TestWithParam<GoodTimesCase> {};

TEST_P(SnapshotTimesAccept, IncreasingMilliseconds) {
    const auto times = parse_snapshot_times(GetParam().text);
    ASSERT_TRUE(times.ok()) << times.error().text;
    EXPECT_EQ(times.value(), GetParam().times);
}

// The last case is the largest time accepted: a thousand times it, 18446744073709551000, still
// fits 64 bits. Empty text is an empty list, not a list with one empty entry.
INSTANTIATE_TEST_SUITE_P(Cases, SnapshotTimesAccept,
                         ::testing::Values(GoodTimesCase{"", {}}, GoodTimesCase{"0", {0}},
                                           GoodTimesCase{"100,2000,2001", {100, 2000, 2001}},
                                           GoodTimesCase{"18446744073709551",
                                                         {18446744073709551u}}));

class SnapshotTimesReject : public ::testing::TestWithParam<BadCase> {};

TEST_P(SnapshotTimesReject, WithAMessageNamingTheVariableAndTheEntry) {
    const auto times = parse_snapshot_times(GetParam().text);
    ASSERT_FALSE(times.ok());
    EXPECT_EQ(times.error().text.rfind("ADVERT_SNAPSHOTS: ", 0), 0u) << times.error().text;
    EXPECT_NE(times.error().text.find(GetParam().in_message), std::string::npos)
        << times.error().text;
}

// Unlike key times, snapshot times must strictly increase, so "100,100" is refused and the second
// entry is the one quoted. A comma at either end leaves an empty entry, which is a fault.
INSTANTIATE_TEST_SUITE_P(Cases, SnapshotTimesReject,
                         ::testing::Values(BadCase{"abc", "\"abc\""}, BadCase{"1.5", "\"1.5\""},
                                           BadCase{"-1", "\"-1\""}, BadCase{"100,", "\"\""},
                                           BadCase{",100", "\"\""}, BadCase{"100, 200", "\" 200\""},
                                           BadCase{"100,100", "\"100\""},
                                           BadCase{"200,100", "\"100\""},
                                           BadCase{"18446744073709552", "\"18446744073709552\""}));

TEST(DisplaySettingsChoice, NamedDisplaysAndTheAutomaticChoiceWhenNothingIsSaid) {
    const std::pair<std::optional<std::string>, DisplayKind> cases[] = {
        {std::nullopt, DisplayKind::Automatic},
        {"", DisplayKind::Automatic},
        {"headless", DisplayKind::Headless},
        {"terminal", DisplayKind::Terminal},
        {"ansi", DisplayKind::Ansi},
        {"window", DisplayKind::Window},
    };
    for (const auto& [display, kind] : cases) {
        const auto settings = parse_display_settings({.display = display});
        ASSERT_TRUE(settings.ok()) << settings.error().text;
        EXPECT_EQ(settings.value().kind, kind) << display.value_or("(unset)");
        EXPECT_EQ(settings.value().script.snapshot_dir, ".");
        EXPECT_FALSE(settings.value().script.keys_given);
    }
}

TEST(DisplaySettingsChoice, UnknownDisplayNamesTheVariable) {
    for (const char* display : {"sdl", "Headless", "headless ", "ANSI"}) {
        const auto settings = parse_display_settings({.display = display});
        ASSERT_FALSE(settings.ok()) << display;
        EXPECT_EQ(settings.error().text.rfind("ADVERT_DISPLAY: ", 0), 0u) << settings.error().text;
    }
}

TEST(DisplaySettingsChoice, GathersKeysTimesAndDirectory) {
    const auto settings = parse_display_settings(
        {.display = "headless", .keys = "10:q", .snapshots = "5,6", .snapshot_dir = "/tmp/x"});
    ASSERT_TRUE(settings.ok()) << settings.error().text;
    EXPECT_EQ(settings.value().script.keys, (std::vector<ScriptedKey>{{10, 0x1071}}));
    EXPECT_TRUE(settings.value().script.keys_given);
    EXPECT_EQ(settings.value().script.snapshot_ms, (std::vector<std::uint64_t>{5, 6}));
    EXPECT_EQ(settings.value().script.snapshot_dir, "/tmp/x");
}

TEST(DisplaySettingsChoice, PassesOnTheFirstFault) {
    const auto keys = parse_display_settings({.keys = "x", .snapshots = "y"});
    ASSERT_FALSE(keys.ok());
    EXPECT_EQ(keys.error().text.rfind("ADVERT_KEYS: ", 0), 0u) << keys.error().text;
    const auto times = parse_display_settings({.snapshots = "y"});
    ASSERT_FALSE(times.ok());
    EXPECT_EQ(times.error().text.rfind("ADVERT_SNAPSHOTS: ", 0), 0u) << times.error().text;
}

// A value is quoted in the message; its control characters are written out, so that a line break
// or an escape sequence in a variable keeps the message one line and leaves the terminal alone.
TEST(DisplaySettingsMessages, WriteControlCharactersOut) {
    const std::pair<bbs::MessageResult<DisplaySettings>, std::string> cases[] = {
        {parse_display_settings({.keys = "100:a\n"}), "\"a\\x0a\""},
        {parse_display_settings({.keys = "1\r\n:a"}), "\"1\\x0d\\x0a\""},
        {parse_display_settings({.snapshots = "100,\x1b[2J"}), "\"\\x1b[2J\""},
        {parse_display_settings({.display = "ansi\n"}), "\"ansi\\x0a\""},
    };
    for (const auto& [settings, quoted] : cases) {
        ASSERT_FALSE(settings.ok()) << quoted;
        EXPECT_NE(settings.error().text.find(quoted), std::string::npos) << settings.error().text;
        EXPECT_TRUE(std::ranges::none_of(settings.error().text, [](char c) {
            return static_cast<unsigned char>(c) < 32;
        })) << settings.error().text;
    }
    const bbs::MessageResult<> dir = check_snapshot_dir("no\nsuch");
    ASSERT_FALSE(dir.ok());
    EXPECT_NE(dir.error().text.find("\"no\\x0asuch\""), std::string::npos) << dir.error().text;
}

TEST(SnapshotDirCheck, WantsAnExistingDirectory) {
    test_support::TempDir dir;
    std::ofstream(dir.path() / "file") << "x";
    EXPECT_TRUE(check_snapshot_dir(dir.path()).ok());
    for (const auto& path : {dir.path() / "missing", dir.path() / "file"}) {
        const bbs::MessageResult<> status = check_snapshot_dir(path);
        ASSERT_FALSE(status.ok()) << path;
        EXPECT_EQ(status.error().text.rfind("ADVERT_SNAPSHOT_DIR: ", 0), 0u) << status.error().text;
        EXPECT_NE(status.error().text.find(path.string()), std::string::npos)
            << status.error().text;
    }
}

TEST(RecordSettings, OnlyTheHeadlessDisplayRecordsAGif) {
    const auto headless = parse_display_settings({.display = "headless", .record = "run.gif"});
    ASSERT_TRUE(headless.ok()) << headless.error().text;
    EXPECT_EQ(headless.value().script.record_path, "run.gif");
    EXPECT_TRUE(parse_display_settings({.display = "headless"}).value().script.record_path.empty());
    for (const char* display : {"terminal", "ansi", "window", ""}) {
        const auto other = parse_display_settings({.display = display, .record = "run.gif"});
        ASSERT_FALSE(other.ok()) << display;
        EXPECT_EQ(other.error().text.rfind("ADVERT_RECORD: ", 0), 0u) << other.error().text;
    }
}

TEST(RecordSettings, TheFileGoesIntoAnExistingDirectory) {
    test_support::TempDir dir;
    EXPECT_TRUE(check_record_path(dir.path() / "run.gif").ok());
    EXPECT_TRUE(check_record_path("").ok());  // no recording
    for (const auto& path : {dir.path() / "missing" / "run.gif", dir.path()}) {
        const bbs::MessageResult<> status = check_record_path(path);
        ASSERT_FALSE(status.ok()) << path;
        EXPECT_EQ(status.error().text.rfind("ADVERT_RECORD: ", 0), 0u) << status.error().text;
    }
}

}  // namespace
}  // namespace display
