#include "common/control_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace bbs {
namespace {

using test_support::TempDir;

struct ControlCase {
    const char* name;
    std::string bytes;
    std::string line1;
    std::string line2;
};

void PrintTo(const ControlCase& c, std::ostream* os) {
    *os << c.name;
}

class ControlFileLines : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlFileLines, TwoPathsAtMost255CharactersEach) {
    const ControlCase& c = GetParam();
    TempDir dir;
    auto control = read_control_file(dir.write("test.ctl", c.bytes));
    ASSERT_TRUE(control.ok());
    EXPECT_EQ(control->line1.view(), c.line1);
    EXPECT_EQ(control->line2.view(), c.line2);
}

INSTANTIATE_TEST_SUITE_P(
    ControlFiles, ControlFileLines,
    ::testing::Values(ControlCase{"TwoLines", "log.txt\r\nbull.ans\r\n", "log.txt", "bull.ans"},
                      ControlCase{"ThirdLineIgnored", "a\r\nb\r\nc\r\n", "a", "b"},
                      ControlCase{"OneLine", "a\r\n", "a", ""}, ControlCase{"Empty", "", "", ""},
                      ControlCase{"BlanksKept", " a b \rc \r", " a b ", "c "},
                      ControlCase{"LfOnlyIsOneLongLine", "log.txt\nbull.ans\n",
                                  "log.txt\nbull.ans\n", ""},
                      ControlCase{"LongLineKeeps255", std::string(300, 'p') + "\r\nb\r\n",
                                  std::string(255, 'p'), "b"}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(ControlFileMissing, IsFileNotFound) {
    TempDir dir;
    auto control = read_control_file((dir.path() / "zembran.ctl").string());
    ASSERT_FALSE(control.ok());
    EXPECT_EQ(control.error(), kFileNotFound);
}

}  // namespace
}  // namespace bbs
