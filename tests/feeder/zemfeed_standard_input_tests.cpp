// An empty first control line makes the standard input the last-caller file: it is read to its end
// and then behaves as a file of that many records.

#include <gtest/gtest.h>

#include <string>

#include "zemfeed_fixture.h"

namespace bbs::feeder::testing {
namespace {

class ZemfeedStandardInput : public ZemfeedDirectory, public ::testing::WithParamInterface<bool> {
  protected:
    // The records sit outside the BBS directory; the control file names no last-caller file.
    RunOutcome run_with_input(const std::string& bytes) {
        input.write("records", bytes);
        dir.write("zemfeed.ctl", dos_lines({"", "mailer.log"}));
        return run({.standard_input = input.file("records"), .input_through_pipe = GetParam()});
    }
    TempDir input;
};

TEST_P(ZemfeedStandardInput, ReportsTheLastWholeRecord) {
    set_up({});
    std::string bytes;
    for (int k = 0; k < 3000; ++k)
        bytes += record_bytes(Call{.name = "Earlier Caller", .logon = "00:00"});
    bytes += record_bytes(Call{});

    const RunOutcome outcome = run_with_input(bytes);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.console, count_lines(3001, 3001));
    EXPECT_EQ(dir.read("mailer.log"), kMailerLog + kExampleBlock);
    EXPECT_EQ(dir.read("dupe.dat"), "18:46\r\n");
}

TEST_P(ZemfeedStandardInput, APartialRecordAtTheEndStopsTheRunAfterTheReport) {
    set_up({});
    const RunOutcome outcome =
        run_with_input(record_bytes(Call{.logon = "07:15"}) + record_bytes(Call{}) + "part");
    EXPECT_EQ(outcome.exit_code, 100);
    EXPECT_EQ(outcome.console, count_lines(2, 2) + "Runtime error 100 at 0002:0004.\r\n");
    EXPECT_EQ(dir.read("mailer.log"), kMailerLog + kExampleBlock);
    EXPECT_EQ(dir.read("dupe.dat"), "18:46\r\n");
}

TEST_P(ZemfeedStandardInput, AnEmptyStreamHasNoRecords) {
    set_up({});
    const RunOutcome outcome = run_with_input("");
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.console, "0\r\n");
    EXPECT_EQ(dir.read("mailer.log"), kMailerLog);
    EXPECT_EQ(dir.read("dupe.dat"), "");
}

INSTANTIATE_TEST_SUITE_P(FileOrPipe, ZemfeedStandardInput, ::testing::Bool(), [](const auto& test) {
    return std::string(test.param ? "ThroughAPipe" : "FromAFile");
});

}  // namespace
}  // namespace bbs::feeder::testing
