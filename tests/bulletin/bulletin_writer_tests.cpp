// The bulletin's bytes: header, rows and footer, compared whole.

#include "bulletin/bulletin_writer.h"

#include "bulletin/failure_sites.h"

#include <gtest/gtest.h>

#include <string>

#include "bulletin_files.h"
#include "common/file_opening.h"
#include "temp_dir.h"

namespace bbs::zembran {
namespace {

using testing::TempDir;

// Writes through a TextWriter into a file, as the run does, and gives the file's bytes.
template <class Write>
std::string written(Write write) {
    TempDir dir;
    auto file = create_for_writing(dir.file("bulletin.ans"));
    EXPECT_TRUE(file.ok());
    TextWriter bulletin(std::move(*file));
    EXPECT_TRUE(write(bulletin).ok());
    EXPECT_TRUE(bulletin.close({}).ok());
    return dir.read("bulletin.ans");
}

TEST(BulletinFile, WithoutCallsOn5June1997Has717Bytes) {
    const std::string bytes = written([](TextWriter& bulletin) {
        RunResult<> status = write_header(bulletin, 5, 6, 1997);
        if (status) status = write_footer(bulletin, 0);
        return status;
    });
    EXPECT_EQ(bytes, testing::bulletin("5-6-1997", {}, "0"));
    EXPECT_EQ(bytes.size(), 717u);
}

TEST(BulletinFile, WithTheExampleCallOn23June1997Has789Bytes) {
    const std::string bytes = written([](TextWriter& bulletin) {
        RunResult<> status = write_header(bulletin, 23, 6, 1997);
        if (status)
            status = write_row(bulletin, {"18:46:15 ", " 14400", ": Mavis Grubbins", " Greenford"});
        if (status) status = write_footer(bulletin, 1);
        return status;
    });
    EXPECT_EQ(bytes, testing::bulletin("23-6-1997", {testing::example_row()}, "1"));
    EXPECT_EQ(bytes.size(), 789u);
    EXPECT_EQ(testing::example_row().size(), 71u);
}

TEST(BulletinFile, DateHasNoLeadingZeros) {
    const std::string bytes =
        written([](TextWriter& bulletin) { return write_header(bulletin, 23, 12, 1997); });
    EXPECT_EQ(bytes, testing::bulletin_header("23-12-1997"));
}

TEST(BulletinFile, TotalShowsTheCount) {
    EXPECT_EQ(written([](TextWriter& bulletin) { return write_footer(bulletin, 10); }),
              testing::bulletin_footer("10"));
    // More calls than a 16-bit count holds still show as a plain, positive total.
    EXPECT_EQ(written([](TextWriter& bulletin) { return write_footer(bulletin, 40000); }),
              testing::bulletin_footer("40000"));
}

struct RowCase {
    const char* name;
    CallRow row;
    std::string expected;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

class BulletinRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(BulletinRow, FillsOnlyTheCallerColumn) {
    const RowCase& c = GetParam();
    EXPECT_EQ(written([&](TextWriter& bulletin) { return write_row(bulletin, c.row); }),
              c.expected);
}

std::string blanks(std::size_t count) {
    return std::string(count, ' ');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BulletinRow,
    ::testing::Values(
        RowCase{"caller of 20 characters gets one blank",
                {"18:46:15 ", " 14400", "12345678901234567890", " Ely"},
                "\x1b[36m     18:46:15  : :  14400 : 12345678901234567890  : :  Ely\r\n"},
        RowCase{"empty caller gives 21 blanks",
                {"18:46:15 ", " 14400", "", " Ely"},
                "\x1b[36m     18:46:15  : :  14400 : " + blanks(21) + " : :  Ely\r\n"},
        RowCase{"empty speed",
                {"18:46:15 ", "", ": Ken", " Ely"},
                "\x1b[36m     18:46:15  : :  : : Ken" + blanks(16) + " : :  Ely\r\n"},
        RowCase{"empty location ends the row after its colons",
                {"18:46:15 ", "  2400", ": Ken", ""},
                "\x1b[36m     18:46:15  : :   2400 : : Ken" + blanks(16) + " : : \r\n"},
        RowCase{"short time moves the rest left",
                {"18:4", " 300", ": Ken", " Ely"},
                "\x1b[36m     18:4 : :  300 : : Ken" + blanks(16) + " : :  Ely\r\n"}));

TEST(BulletinWriteFailure, FullDiskIsError101) {
    auto file = create_for_writing("/dev/full");
    ASSERT_TRUE(file.ok());
    // A buffer smaller than the header, so the header's own writes meet the full disk.
    TextWriter bulletin(std::move(*file), 16);
    const RunResult<> status = write_header(bulletin, 5, 6, 1997);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().error, kDiskWriteError);
    EXPECT_EQ(status.error().where, sites::kWriteHeader);
}

}  // namespace
}  // namespace bbs::zembran
