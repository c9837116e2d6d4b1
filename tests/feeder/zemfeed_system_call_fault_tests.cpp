// The built zemfeed with a fault at each call it makes on its files, one run per call, under
// strace: killed there, or the call failing with EIO (and ENOSPC for the writes). No call is lost:
// after one clean run that follows, the call is in the log at least once and every block there is
// whole; a run that exited with 0 had reported it. The date is today's: faketime's library would
// add calls of its own.

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "common/log_format.h"
#include "common/run_date.h"
#include "support/fault_runs.h"
#include "zemfeed_fixture.h"

namespace bbs::feeder::testing {
namespace {

using test_support::Fault;
using test_support::FaultedRun;

// The example block with today's keys in place of 23/06.
std::string todays_block() {
    const RunDate today = local_date_today();
    const std::string keys = joined({std::string(log_format::day_key(today).view()),
                                     std::string(log_format::month_key(today).view())});
    std::string block = kExampleBlock;
    for (std::size_t at; (at = block.find("23/06")) != std::string::npos;)
        block.replace(at, 5, keys);
    return block;
}

void set_up_board(const test_support::TempDir& dir) {
    dir.write("zemfeed.ctl", dos_lines({"LASTCALL.BBS", "mailer.log"}));
    dir.write("mailer.log", kMailerLog);
    dir.write("dupe.dat", "11:11\r\n");
    dir.write("LASTCALL.BBS", record_bytes(Call{.logon = "07:15"}) + record_bytes(Call{}));
}

struct Outcome {
    FaultedRun run;
    std::string log_after_fault;
    int clean_exit_code;
    std::string log;  // after the clean run
};

// How many whole blocks follow the mailer's lines; -1 when anything else is there.
int whole_blocks(const std::string& log, const std::string& block) {
    if (log.rfind(kMailerLog, 0) != 0) return -1;
    std::string rest = log.substr(kMailerLog.size());
    int blocks = 0;
    while (rest.rfind(block, 0) == 0) {
        rest.erase(0, block.size());
        ++blocks;
    }
    return rest.empty() ? blocks : -1;
}

class ZemfeedSystemCallFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(ZemfeedSystemCallFaults, LoseNoCallAndTearNoBlock) {
    const Fault fault = GetParam();
    const std::string block = todays_block();
    TempDir clean;
    set_up_board(clean);
    const test_support::TracedRun traced = test_support::trace_run(clean, kZemfeed, fault);
    ASSERT_EQ(traced.exit_code, 0);
    ASSERT_EQ(clean.read("mailer.log"), kMailerLog + block);
    ASSERT_FALSE(traced.points.empty()) << "the trace shows the run's calls on its files";

    const auto outcomes = test_support::run_with_each_fault(
        traced.points, fault, kZemfeed, set_up_board,
        [](const test_support::TempDir& dir, const FaultedRun& run) {
            Outcome outcome{run, dir.read("mailer.log"), 0, ""};
            outcome.clean_exit_code = test_support::run_program_in(dir.path(), kZemfeed, "");
            outcome.log = dir.read("mailer.log");
            return outcome;
        });

    int exited_0 = 0;
    int lost = 0;
    int torn = 0;
    for (const Outcome& outcome : outcomes) {
        const std::string where =
            outcome.run.where() + ", exit " + std::to_string(outcome.run.exit_code);
        if (outcome.run.exit_code == 0) {
            ++exited_0;
            EXPECT_GE(whole_blocks(outcome.log_after_fault, block), 1) << where << ": not reported";
        }
        EXPECT_EQ(outcome.clean_exit_code, 0) << where;
        const int blocks = whole_blocks(outcome.log, block);
        if (blocks < 0) ++torn;
        if (blocks == 0) ++lost;
        EXPECT_GE(blocks, 1) << where << ": the call is lost or a block is torn";
    }
    std::cout << "zemfeed, " << test_support::fault_name(fault) << ": " << outcomes.size()
              << " points, " << exited_0 << " exited 0, " << lost << " lost, " << torn << " torn\n";
}

INSTANTIATE_TEST_SUITE_P(Faults, ZemfeedSystemCallFaults,
                         ::testing::Values(Fault::Kill, Fault::Eio, Fault::Enospc),
                         [](const auto& test) { return test_support::fault_name(test.param); });

}  // namespace
}  // namespace bbs::feeder::testing
