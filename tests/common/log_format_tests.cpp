#include "common/log_format.h"

#include <gtest/gtest.h>

namespace bbs::log_format {
namespace {

TEST(RunDateKeys, DayAndMonthWithLeadingZeros) {
    struct Case {
        RunDate date;
        const char* day;
        const char* month;
    } cases[] = {
        {{1997, 1, 1}, "01", "/01"},
        {{1997, 12, 31}, "31", "/12"},
        {{1997, 6, 5}, "05", "/06"},
        {{2026, 10, 23}, "23", "/10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(day_key(c.date), c.day);
        EXPECT_EQ(month_key(c.date), c.month);
    }
}

}  // namespace
}  // namespace bbs::log_format
