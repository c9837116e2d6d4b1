#include "common/run_date.h"

#include <gtest/gtest.h>

#include <ctime>

namespace bbs {
namespace {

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
