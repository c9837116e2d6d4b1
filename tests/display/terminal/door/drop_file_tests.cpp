// The drop files of the BBS packages as the door takes them apart: each kind with each emulation,
// the time left, the node and the passed socket, lines ended either way; and every way a file can
// be no drop file the BBS wrote, each refused in one line that names the line at fault.

#include "display/terminal/door/drop_file.h"

#include <gtest/gtest.h>

#include "drop_files.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace display::terminal::door {
namespace {

using testing::door32_sys;
using testing::door_sys;
using testing::dorinfo_def;

std::string drop_file(int line_count) {
    return testing::drop_file_lines(line_count, {}, {});
}

struct ParseCase {
    const char* name;
    const char* path;
    std::string contents;
    DropFileKind kind;
    CallerEmulation emulation;
    std::uint64_t seconds_left;
    std::optional<std::uint64_t> node;
    std::optional<int> socket_handle;
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

using enum CallerEmulation;
using enum DropFileKind;

const ParseCase kParseCases[] = {
    {"Door32Ansi", "/bbs/node7/DOOR32.SYS", door32_sys(), Door32Sys, Ansi, 2520, 7, 5},
    {"Door32AsciiLfLocal", "/bbs/node7/door32.sys", door32_sys({{1, "0"}, {10, "0"}}, "\n"),
     Door32Sys, Ascii, 2520, 7, std::nullopt},
    {"Door32AvatarSerial", "Door32.Sys", door32_sys({{1, "1"}, {10, "2"}}), Door32Sys, Ansi, 2520,
     7, std::nullopt},
    {"Door32RipBlanksAroundFields", "DOOR32.SYS",
     door32_sys({{9, " 1 "}, {10, "3\t"}, {11, "12 "}}), Door32Sys, Ansi, 60, 12, 5},
    {"DoorSysGraphics", "DOOR.SYS", door_sys(), DoorSys, Ansi, 2520, 7, std::nullopt},
    {"DoorSysNoGraphicsLf", "door.sys", door_sys({{20, "NG"}, {18, "59"}, {19, "0"}}, "\n"),
     DoorSys, Ascii, 59, 7, std::nullopt},
    {"DoorSysSevenBitCaller", "DOOR.SYS", door_sys({{20, "7E"}, {4, "2"}}), DoorSys, Ascii, 2520, 2,
     std::nullopt},
    {"DoorSysRip", "DOOR.SYS", door_sys({{20, "RIP"}}), DoorSys, Ansi, 2520, 7, std::nullopt},
    {"DorInfoAnsi", "/bbs/DORINFO1.DEF", dorinfo_def(), DorInfo, Ansi, 2520, std::nullopt,
     std::nullopt},
    {"DorInfoAsciiOfNode3Lf", "dorinfo3.def", dorinfo_def({{10, "0"}, {12, "1"}}, "\n"), DorInfo,
     Ascii, 60, std::nullopt, std::nullopt},
    // What follows an end-of-file mark is no part of the file.
    {"Door32EndOfFileMark", "DOOR32.SYS", door32_sys() + "\x1a" + "garbage\r\n", Door32Sys, Ansi,
     2520, 7, 5},
    // Lines past the form's own are passed over.
    {"DorInfoWithMoreLines", "DORINFO1.DEF", dorinfo_def() + "extra\r\nmore\r\n", DorInfo, Ansi,
     2520, std::nullopt, std::nullopt},
};

class DropFiles : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DropFiles, GiveTheCallersEmulationTimeLeftNodeAndSocket) {
    const ParseCase& c = GetParam();
    const auto drop = parse_drop_file(c.path, c.contents);
    ASSERT_TRUE(drop.ok()) << drop.error().text;
    EXPECT_EQ(drop->kind, c.kind);
    EXPECT_EQ(drop->emulation, c.emulation);
    EXPECT_EQ(drop->seconds_left, c.seconds_left);
    EXPECT_EQ(drop->node, c.node);
    EXPECT_EQ(drop->socket_handle, c.socket_handle);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DropFiles, ::testing::ValuesIn(kParseCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(DropFileNames, TellTheKindInAnyCaseAndNothingElseIsADropFile) {
    const std::pair<const char*, std::optional<DropFileKind>> cases[] = {
        {"DOOR32.SYS", Door32Sys},
        {"/sbbs/node1/door32.sys", Door32Sys},
        {"DOOR.SYS", DoorSys},
        {"temp/Door.Sys", DoorSys},
        {"DORINFO1.DEF", DorInfo},
        {"dorinfo12.def", DorInfo},
        {"DORINFOA.DEF", DorInfo},
        {"DOOR32.SYS/", std::nullopt},
        {"DOOR32.SYS.bak", std::nullopt},
        {"XDOOR.SYS", std::nullopt},
        {"DORINFO1.DEF~", std::nullopt},
        {"DORINFO-1.DEF", std::nullopt},
        {"CHAIN.TXT", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(drop_file_kind(path), kind) << path;
}

struct RefusedCase {
    const char* name;
    const char* path;
    std::string contents;
    std::string message;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

const RefusedCase kRefusedCases[] = {
    {"NoDropFileName", "/bbs/door.txt", door32_sys(),
     R"(ADVERT_DROPFILE: "/bbs/door.txt" is named as no drop file (DOOR32.SYS, DOOR.SYS or )"
     "DORINFO1.DEF, in any case)"},
    {"Empty", "DOOR32.SYS", "",
     R"(ADVERT_DROPFILE: "DOOR32.SYS" has 0 lines, where a DOOR32.SYS has 11)"},
    {"Door32TenLines", "DOOR32.SYS", door32_sys().substr(0, door32_sys().rfind("7\r\n")),
     R"(ADVERT_DROPFILE: "DOOR32.SYS" has 10 lines, where a DOOR32.SYS has 11)"},
    {"DoorSysOfTheOld31Lines", "DOOR.SYS", drop_file(31),
     R"(ADVERT_DROPFILE: "DOOR.SYS" has 31 lines, where a DOOR.SYS has 52)"},
    {"DorInfoTwelveLines", "DORINFO1.DEF", drop_file(12),
     R"(ADVERT_DROPFILE: "DORINFO1.DEF" has 12 lines, where a DORINFO1.DEF has 13)"},
    {"Door32LinesCutByEndOfFileMark", "DOOR32.SYS", "2\r\n5\r\n\x1a" + door32_sys(),
     R"(ADVERT_DROPFILE: "DOOR32.SYS" has 2 lines, where a DOOR32.SYS has 11)"},
    {"Door32CommTypeThree", "DOOR32.SYS", door32_sys({{1, "3"}}),
     R"(ADVERT_DROPFILE: "DOOR32.SYS" line 1 (comm type) is "3", not a number from 0 to 2)"},
    {"Door32HandleNegative", "DOOR32.SYS", door32_sys({{2, "-1"}}),
     R"(ADVERT_DROPFILE: "DOOR32.SYS" line 2 (comm or socket handle) is "-1", not a number)"},
    {"Door32EmulationAsAWord", "DOOR32.SYS", door32_sys({{10, "ANSI"}}),
     R"(ADVERT_DROPFILE: "DOOR32.SYS" line 10 (emulation) is "ANSI", not a number)"},
    {"Door32MinutesEmpty", "DOOR32.SYS", door32_sys({{9, ""}}),
     R"(ADVERT_DROPFILE: "DOOR32.SYS" line 9 (minutes left) is "", not a number)"},
    {"Door32NodeOfTenDigits", "DOOR32.SYS", door32_sys({{11, "4294967297"}}),
     R"(ADVERT_DROPFILE: "DOOR32.SYS" line 11 (node) is "4294967297", not a number)"},
    {"Door32NodeWithAnEscapeSequence", "DOOR32.SYS", door32_sys({{11, "1\x1b[2J"}}),
     R"(ADVERT_DROPFILE: "DOOR32.SYS" line 11 (node) is "1\x1b[2J", not a number)"},
    {"DoorSysNodeAsComPort", "DOOR.SYS", door_sys({{4, "COM1:"}}),
     R"(ADVERT_DROPFILE: "DOOR.SYS" line 4 (node) is "COM1:", not a number)"},
    {"DoorSysSecondsLeftNegative", "DOOR.SYS", door_sys({{18, "-60"}}),
     R"(ADVERT_DROPFILE: "DOOR.SYS" line 18 (seconds left) is "-60", not a number)"},
    {"DoorSysMinutesLeftAWord", "DOOR.SYS", door_sys({{19, "lots"}}),
     R"(ADVERT_DROPFILE: "DOOR.SYS" line 19 (minutes left) is "lots", not a number)"},
    {"DoorSysGraphicsUnknown", "DOOR.SYS", door_sys({{20, "ANSI"}}),
     R"(ADVERT_DROPFILE: "DOOR.SYS" line 20 (graphics mode) is "ANSI", not GR, NG, 7E or RIP)"},
    {"DorInfoGraphicsAWord", "DORINFO1.DEF", dorinfo_def({{10, "YES"}}),
     R"(ADVERT_DROPFILE: "DORINFO1.DEF" line 10 (graphics) is "YES", not a number)"},
    {"DorInfoTimeUnknown", "DORINFO1.DEF", dorinfo_def({{12, "-1"}}),
     R"(ADVERT_DROPFILE: "DORINFO1.DEF" line 12 (minutes left) is "-1", not a number)"},
};

class RefusedDropFiles : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedDropFiles, AreOneLineNamingTheLineAtFault) {
    const RefusedCase& c = GetParam();
    const auto drop = parse_drop_file(c.path, c.contents);
    ASSERT_FALSE(drop.ok());
    EXPECT_EQ(drop.error().text, c.message);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedDropFiles, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace display::terminal::door
