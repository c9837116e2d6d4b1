// The built zembran with a fault at each call it makes on its files, one run per call, under
// strace: killed there, or the call failing with EIO (and ENOSPC for the writes). A run that exits
// with 0 wrote the right bulletin; a run that failed leaves the old bulletin whole, byte for byte,
// and no temporary file; a killed run leaves the old bulletin, or the new one when it was killed
// after the rename, whole either way. The runs list 400 calls of
// the day after lines of an earlier month, the date being today's: faketime's library would add
// calls of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "common/log_format.h"
#include "common/run_date.h"
#include "support/fault_runs.h"
#include "zembran_runs.h"

namespace bbs::zembran {
namespace {

using test_support::Fault;
using test_support::FaultedRun;
using test_support::TempDir;

const std::string kOldBulletin = "the bulletin of the last good run\r\n";

void set_up_board(const TempDir& dir) {
    const RunDate today = local_date_today();
    const std::string day_month = std::string(log_format::day_key(today).view()) +
                                  std::string(log_format::month_key(today).view());
    // An earlier month first, as a log that has run for a while holds: the scan reads it in
    // several blocks.
    const std::string other_month = today.month == 1 ? "/02" : "/01";
    std::string log;
    while (log.size() < 600 * 1024)
        log += testing::dated("15" + other_month, "08:00:00", " Outbound call to 2:250/1");
    for (int call = 0; call < 400; ++call)
        log += testing::example_log(day_month);
    dir.write("zembran.ctl", testing::control("mailer.log", "callers.ans"));
    dir.write("mailer.log", log);
    dir.write("callers.ans", kOldBulletin);
}

struct Outcome {
    FaultedRun run;
    std::string bulletin;
    std::size_t files;  // in the directory, a temporary file left behind included
};

class ZembranSystemCallFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(ZembranSystemCallFaults, LeaveTheOldBulletinOrTheRightNewOne) {
    const Fault fault = GetParam();
    TempDir clean;
    set_up_board(clean);
    const test_support::TracedRun traced = test_support::trace_run(clean, ZEMBRAN_PATH, fault);
    ASSERT_EQ(traced.exit_code, 0);
    const std::string right_bulletin = clean.read("callers.ans");
    ASSERT_FALSE(traced.points.empty()) << "the trace shows the run's calls on its files";

    const auto outcomes = test_support::run_with_each_fault(
        traced.points, fault, ZEMBRAN_PATH, set_up_board,
        [](const TempDir& dir, const FaultedRun& run) {
            return Outcome{run, dir.read("callers.ans"),
                           static_cast<std::size_t>(
                               std::distance(std::filesystem::directory_iterator(dir.path()), {}))};
        });

    int exited_0 = 0;
    int broken = 0;
    int killed_after_the_rename = 0;
    for (const Outcome& outcome : outcomes) {
        const std::string where = outcome.run.where();
        if (outcome.run.exit_code == 0) {
            ++exited_0;
            if (outcome.bulletin != right_bulletin) ++broken;
            EXPECT_EQ(outcome.bulletin, right_bulletin) << where << ": exit 0, wrong bulletin";
        } else if (fault == Fault::Kill && outcome.bulletin == right_bulletin) {
            ++killed_after_the_rename;
        } else {
            if (outcome.bulletin != kOldBulletin) ++broken;
            EXPECT_EQ(outcome.bulletin, kOldBulletin)
                << where << ": exit " << outcome.run.exit_code;
        }
        if (fault != Fault::Kill) {
            EXPECT_EQ(outcome.files, 3u) << where << ": a temporary file is left";
        }
    }
    std::cout << "zembran, " << test_support::fault_name(fault) << ": " << outcomes.size()
              << " points, " << exited_0 << " exited 0, " << killed_after_the_rename
              << " killed after the rename, " << broken << " broken bulletins\n";
}

INSTANTIATE_TEST_SUITE_P(Faults, ZembranSystemCallFaults,
                         ::testing::Values(Fault::Kill, Fault::Eio, Fault::Enospc),
                         [](const auto& test) { return test_support::fault_name(test.param); });

}  // namespace
}  // namespace bbs::zembran
