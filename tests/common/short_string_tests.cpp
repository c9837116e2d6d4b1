#include "common/short_string.h"

#include <gtest/gtest.h>

#include <string>

namespace bbs {
namespace {

TEST(ShortString, KeepsTheFirstNCharactersOfALongerValue) {
    ShortString<5> logon = "18:46:59";
    EXPECT_EQ(logon, "18:46");
    EXPECT_EQ(logon.size(), 5u);
    logon = "9:1";
    EXPECT_EQ(logon, "9:1");
    ShortString<255> path(std::string(300, 'x'));
    EXPECT_EQ(path.size(), 255u);
}

TEST(ShortString, ComparesBytesAsUnsignedValuesAndCaseCounts) {
    EXPECT_LT(ShortString<3>("/01"), "/02");
    EXPECT_GT(ShortString<3>("/\xff"
                             "0"),
              "/12");                     // high bytes sort above ASCII
    EXPECT_LT(ShortString<2>(""), "01");  // an empty field sorts below any day
    EXPECT_LT(ShortString<2>("**"), "01");
    EXPECT_LT(ShortString<3>("/1"), "/12");  // a start of a text sorts before it
    EXPECT_FALSE(ShortString<8>("incoming") == "Incoming");
    EXPECT_FALSE(ShortString<5>("SysOp") == "SysO");
    EXPECT_TRUE(ShortString<5>("SysOp") == ShortString<5>("SysOp"));
}

}  // namespace
}  // namespace bbs
