#include "feeder/end_of_file_mark.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/file_opening.h"
#include "feeder_test_files.h"

namespace bbs::feeder {
namespace {

using testing::joined;
using testing::TempDir;

std::string cut_log(const std::string& log) {
    TempDir dir;
    dir.write("mailer.log", log);
    auto file = open_for_reading_and_appending(dir.file("mailer.log"));
    EXPECT_TRUE(file.ok());
    EXPECT_TRUE(cut_at_end_of_file_mark(*file).ok());
    return dir.read("mailer.log");
}

TEST(EndOfFileMark, FirstMarkOfTheTail) {
    EXPECT_EQ(first_end_of_file_mark(""), std::nullopt);
    EXPECT_EQ(first_end_of_file_mark("no mark\r\n"), std::nullopt);
    EXPECT_EQ(first_end_of_file_mark("\x1A"), 0u);
    EXPECT_EQ(first_end_of_file_mark("ab\x1A"
                                     "c\x1A"),
              2u);
}

struct CutCase {
    const char* name;
    friend void PrintTo(const CutCase& test, std::ostream* out) { *out << test.name; }
    std::string log;
    std::string after;
};

class EndOfFileMarkCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(EndOfFileMarkCut, CutsAtTheFirstMarkOfTheLast128Bytes) {
    EXPECT_EQ(cut_log(GetParam().log), GetParam().after);
}

const std::string kLines = "23/06 10:00:00  Mailer started\r\n";
const std::string kFiller(300, 'f');

INSTANTIATE_TEST_SUITE_P(
    Logs, EndOfFileMarkCut,
    ::testing::Values(
        CutCase{"Empty", "", ""}, CutCase{"NoMark", kLines, kLines},
        CutCase{"EndsInMidLine", kLines + "23/06 10:01", kLines + "23/06 10:01"},
        CutCase{"OneMarkAtTheEnd", kLines + "\x1A", kLines},
        CutCase{"SeveralMarksAtTheEnd", kLines + "\x1A\x1A\x1A", kLines},
        CutCase{"BytesAfterTheMarkGoToo",
                kLines + "\x1A"
                         "junk\x1A",
                kLines},
        CutCase{"OnlyAMark", "\x1A", ""},
        CutCase{"MarkFirstOfExactly128Bytes", joined({"\x1A", std::string(127, 'x')}), ""},
        CutCase{"MarkFirstOf129BytesIsOutside", joined({"\x1A", std::string(128, 'x')}),
                joined({"\x1A", std::string(128, 'x')})},
        CutCase{"MarkJustInside", joined({kFiller, "\x1A", std::string(127, 'x')}), kFiller},
        CutCase{"MarkJustOutside", joined({kFiller, "\x1A", std::string(128, 'x')}),
                joined({kFiller, "\x1A", std::string(128, 'x')})},
        CutCase{"FirstMarkInsideNotAnEarlierOne", joined({"\x1A", kFiller, "tail\x1A\x1A"}),
                joined({"\x1A", kFiller, "tail"})}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(EndOfFileMark, ADeviceIsLeftAlone) {
    auto null_device = open_for_reading_and_appending("/dev/null");
    ASSERT_TRUE(null_device.ok());
    EXPECT_TRUE(cut_at_end_of_file_mark(*null_device).ok());
}

}  // namespace
}  // namespace bbs::feeder
