// The early return of a failed step: the steps after it are not run, and the caller gets the
// step's own error, also through a result of another value type.

#include "common/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace bbs {
namespace {

using Steps = std::vector<std::string>;

MessageResult<> step(Steps& ran, const std::string& name, bool fails) {
    ran.push_back(name);
    if (fails) return error_message(name + " failed");
    return {};
}

MessageResult<int> counted(Steps& ran, bool fails) {
    ran.push_back("count");
    if (fails) return error_message("count failed");
    return 42;
}

MessageResult<> three_steps(Steps& ran, int failing) {
    BBS_TRY(step(ran, "first", failing == 1));
    BBS_TRY(step(ran, "second", failing == 2));
    BBS_TRY(step(ran, "third", failing == 3));
    return {};
}

MessageResult<std::string> count_then_step(Steps& ran, bool count_fails, bool step_fails) {
    BBS_TRY_LET(count, counted(ran, count_fails));
    BBS_TRY(step(ran, "after", step_fails));
    return std::to_string(count);
}

MessageResult<std::unique_ptr<int>> boxed(Steps& ran, int value, bool fails) {
    ran.push_back("box " + std::to_string(value));
    if (fails) return error_message("box failed");
    return std::make_unique<int>(value);
}

// Two values taken in one function, the second from the first: each name is the value itself.
MessageResult<int> sum_of_boxes(Steps& ran, int failing) {
    BBS_TRY_LET(first, boxed(ran, 1, failing == 1));
    static_assert(std::is_same_v<decltype(first), std::unique_ptr<int>>);
    BBS_TRY_LET(second, boxed(ran, *first + 1, failing == 2));
    return *first + *second;
}

TEST(EarlyReturn, StopsAtTheFirstFailedStepWithItsError) {
    struct Case {
        int failing;
        Steps ran;
        std::string error;  // empty: the sequence succeeds
    };
    const Case cases[] = {
        {0, {"first", "second", "third"}, ""},
        {1, {"first"}, "first failed"},
        {2, {"first", "second"}, "second failed"},
        {3, {"first", "second", "third"}, "third failed"},
    };
    for (const Case& c : cases) {
        Steps ran;
        const MessageResult<> outcome = three_steps(ran, c.failing);
        EXPECT_EQ(ran, c.ran) << c.failing;
        EXPECT_EQ(outcome.ok(), c.error.empty()) << c.failing;
        if (!outcome.ok()) {
            EXPECT_EQ(outcome.error().text, c.error) << c.failing;
        }
    }
}

TEST(EarlyReturn, GivesAStepsValueOnOrItsErrorInAnotherResult) {
    Steps ran;
    const auto good = count_then_step(ran, false, false);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, "42");

    ran.clear();
    const auto no_count = count_then_step(ran, true, false);
    ASSERT_FALSE(no_count.ok());
    EXPECT_EQ(no_count.error().text, "count failed");
    EXPECT_EQ(ran, Steps{"count"});

    ran.clear();
    const auto late = count_then_step(ran, false, true);
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.error().text, "after failed");
}

TEST(EarlyReturn, NamesAStepsValueItselfAMoveOnlyOneToo) {
    struct Case {
        int failing;
        Steps ran;
        std::string outcome;
    };
    const Case cases[] = {
        {0, {"box 1", "box 2"}, "3"},
        {1, {"box 1"}, "box failed"},
        {2, {"box 1", "box 2"}, "box failed"},
    };
    for (const Case& c : cases) {
        Steps ran;
        const MessageResult<int> sum = sum_of_boxes(ran, c.failing);
        EXPECT_EQ(ran, c.ran) << c.failing;
        EXPECT_EQ(sum.ok() ? std::to_string(*sum) : sum.error().text, c.outcome) << c.failing;
    }
}

}  // namespace
}  // namespace bbs
