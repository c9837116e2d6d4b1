// Taking back the bytes of a block whose write came short: the log is cut to its length before
// the block, unless another writer appended behind the torn bytes, whose lines must stay.

#include "feeder/whole_append.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <string>

#include "feeder_test_files.h"

namespace bbs::feeder {
namespace {

struct TornCase {
    const char* name;
    friend void PrintTo(const TornCase& c, std::ostream* os) { *os << c.name; }
    std::string log;       // the log before the block
    std::string torn;      // the part of the block that landed
    std::string behind;    // what another writer appended behind it meanwhile
    std::string expected;  // the log afterwards
};

class TornAppend : public ::testing::TestWithParam<TornCase> {};

TEST_P(TornAppend, IsTakenBackOrItsLineEnded) {
    const TornCase& c = GetParam();
    testing::TempDir dir;
    dir.write("mailer.log", c.log + c.torn + c.behind);
    FileDescriptor log(::open(dir.file("mailer.log").c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
    ASSERT_TRUE(log.is_open());
    take_back_torn_append(log, static_cast<off_t>(c.log.size() + c.torn.size()), c.torn.size());
    EXPECT_EQ(dir.read("mailer.log"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TornAppend,
    ::testing::Values(TornCase{"AloneItIsCutOff", "23/06 12:00:00  Mailer line\r\n",
                               "\r\n23/06 18:46:RA Zemb", "", "23/06 12:00:00  Mailer line\r\n"},
                      TornCase{"BehindTheMailerItsLineIsEnded", "23/06 12:00:00  Mailer line\r\n",
                               "\r\n23/06 18:46:RA Zemb", "23/06 12:00:01  Next line\r\n",
                               "23/06 12:00:00  Mailer line\r\n\r\n23/06 18:46:RA Zemb"
                               "23/06 12:00:01  Next line\r\n\r\n"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bbs::feeder
