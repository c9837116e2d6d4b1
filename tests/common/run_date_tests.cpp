#include "common/run_date.h"

#include <gtest/gtest.h>

#include <ctime>

namespace bbs {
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

TEST(RunDate, TodayIsTheLocalDateOfTheClock) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const RunDate today = local_date_today();
    EXPECT_EQ(today.year, local.tm_year + 1900);
    EXPECT_EQ(today.month, local.tm_mon + 1);
    EXPECT_EQ(today.day, local.tm_mday);
}

}  // namespace
}  // namespace bbs
