#include "common/text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/file_opening.h"
#include "support/temp_dir.h"

namespace bbs {
namespace {

using test_support::TempDir;

// Buffer sizes from one byte up, so that every rule is also met across a block boundary.
constexpr std::size_t kBufferSizes[] = {1, 2, 3, 7, TextReader::kDefaultBufferSize};

TextReader reader_over(const TempDir& dir, std::string_view bytes, std::size_t buffer_size) {
    auto file = open_for_reading(dir.write("text", bytes));
    EXPECT_TRUE(file.ok());
    return TextReader(std::move(*file), buffer_size);
}

// Reads the file as the programs do: a fixed-width field at the start of each line, then the next
// line, until the end.
std::vector<std::string> line_starts(std::string_view bytes, std::size_t width,
                                     std::size_t buffer_size) {
    TempDir dir;
    TextReader reader = reader_over(dir, bytes, buffer_size);
    std::vector<std::string> lines;
    for (int guard = 0; guard < 100; ++guard) {
        auto end = reader.at_end();
        EXPECT_TRUE(end.ok());
        if (*end) break;
        std::string field(width, '\0');
        auto taken = reader.read_field(field.data(), width);
        EXPECT_TRUE(taken.ok());
        field.resize(*taken);
        lines.push_back(field);
        EXPECT_TRUE(reader.next_line().ok());
    }
    return lines;
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::size_t width;
    std::vector<std::string> lines;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class LineRules : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRules, LinesEndAtCarriageReturnAndTheFileAtItsFirstMark) {
    const LineCase& c = GetParam();
    for (std::size_t buffer : kBufferSizes) {
        EXPECT_EQ(line_starts(c.bytes, c.width, buffer), c.lines) << "buffer of " << buffer;
    }
}

INSTANTIATE_TEST_SUITE_P(
    TextFiles, LineRules,
    ::testing::Values(LineCase{"CrLf", "ab\r\ncd\r\n", 10, {"ab", "cd"}},
                      LineCase{"BareCr", "ab\rcd\r", 10, {"ab", "cd"}},
                      LineCase{"LoneLfIsOrdinary", "ab\ncd\r\n", 10, {"ab\ncd"}},
                      LineCase{"LfAfterLineEndStartsALine", "ab\r\n\ncd", 10, {"ab", "\ncd"}},
                      LineCase{
                          "OnlyOneLfBelongsToTheLineEnd", "ab\r\n\r\ncd", 10, {"ab", "", "cd"}},
                      LineCase{"CrCrLf", "ab\r\r\ncd", 10, {"ab", "", "cd"}},
                      LineCase{"NoLineEndAtAll", "abc", 10, {"abc"}},
                      LineCase{"EmptyFile", "", 10, {}},
                      LineCase{"MarkEndsTheFile", "ab\r\ncd\x1a\r\nef\r\n", 10, {"ab", "cd"}},
                      LineCase{"MarkFirst",
                               "\x1a"
                               "ab\r\n",
                               10,
                               {}},
                      LineCase{"MarkRightAfterCr", "ab\r\x1a\nzz", 10, {"ab"}},
                      LineCase{"LfAfterMarkIsNotRead", "ab\r\x1a\n", 10, {"ab"}},
                      LineCase{"RestOfLineSkipped", "abcdef\r\nxyz\r\n", 3, {"abc", "xyz"}},
                      LineCase{"NulAndHighBytesAreOrdinary",
                               std::string("a\0\xff\r\n", 5),
                               10,
                               {std::string("a\0\xff", 3)}}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(FixedWidthRead, TakesSuccessiveFieldsOfALineAndStopsAtItsEnd) {
    for (std::size_t buffer : kBufferSizes) {
        TempDir dir;
        TextReader reader = reader_over(dir, "abcdefgh\r\nnext", buffer);
        ShortString<2> two;
        ShortString<3> three;
        ShortString<10> ten;
        ASSERT_TRUE(reader.read(two).ok());
        ASSERT_TRUE(reader.read(three).ok());
        ASSERT_TRUE(reader.read(ten).ok());
        EXPECT_EQ(two, "ab");
        EXPECT_EQ(three, "cde");
        EXPECT_EQ(ten, "fgh");
        // At the end of the line a read takes nothing and does not move past the line end.
        ASSERT_TRUE(reader.read(ten).ok());
        EXPECT_EQ(ten, "");
        ASSERT_TRUE(reader.next_line().ok());
        ASSERT_TRUE(reader.read(ten).ok());
        EXPECT_EQ(ten, "next");
        // At the end of the file: nothing read, nothing moved, and next line does nothing.
        ASSERT_TRUE(reader.read(ten).ok());
        EXPECT_EQ(ten, "");
        ASSERT_TRUE(reader.next_line().ok());
        EXPECT_TRUE(*reader.at_end());
    }
}

TEST(FixedWidthRead, StopsBeforeTheEndOfFileMark) {
    TempDir dir;
    TextReader reader = reader_over(dir,
                                    "abc\x1a"
                                    "def\r\n",
                                    2);
    ShortString<10> field;
    ASSERT_TRUE(reader.read(field).ok());
    EXPECT_EQ(field, "abc");
    EXPECT_TRUE(*reader.at_end());
}

TEST(TextReaderFailure, ReadingADirectoryIsRefusedAtOpen) {
    TempDir dir;
    auto file = open_for_reading(dir.path().string());
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error(), kAccessDenied);
}

}  // namespace
}  // namespace bbs
