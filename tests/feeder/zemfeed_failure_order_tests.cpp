// The built zemfeed on a console that cannot take what it shows: the earliest failure is the one
// reported, at the site of the console write that met it, and the run stops there: a failed
// console write is never followed by a report to the log or a change of "dupe.dat". The console is
// /dev/full or a file that may not grow past a few KiB (a nearly full disk); what the program tried
// to show is seen through a preloaded library that copies every console write aside.

#include <gtest/gtest.h>

#include <cstdio>

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "support/fault_injection.h"
#include "zemfeed_fixture.h"

namespace bbs::feeder::testing {
namespace {

std::string records(std::size_t count) {
    std::string bytes;
    for (std::size_t k = 1; k < count; ++k)
        bytes += record_bytes(Call{.logon = "00:00"});
    return count > 0 ? bytes + record_bytes(Call{}) : bytes;
}

struct OrderCase {
    const char* name;
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
    std::string last_caller_file;
    std::size_t console_room;  // bytes the console takes; 0 for /dev/full
    int exit_code;
    std::string where;
    std::string shown = {};  // what the console took, when it is a file
};

class ZemfeedFailureOrder : public ZemfeedDirectory,
                            public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ZemfeedFailureOrder, StopsAtTheFirstConsoleWriteThatFails) {
    const OrderCase& c = GetParam();
    set_up({}, "11:11\r\n");
    dir.write("LASTCALL.BBS", c.last_caller_file);
    const auto files_before = dir.files();
    TempDir aside;
    RunOptions options;
    options.wrapper = test_support::console_tap(aside.file("tap"));
    if (c.console_room == 0) {
        options.standard_output = "/dev/full";
    } else {
        options.standard_output = aside.file("console");
        options.wrapper += test_support::file_size_limit(c.console_room);
    }

    const RunOutcome outcome = run(options);
    EXPECT_EQ(outcome.exit_code, c.exit_code);
    char number[4];
    std::snprintf(number, sizeof number, "%03d", c.exit_code);
    const std::string message = "Runtime error " + std::string(number) + " at " + c.where + ".\r\n";
    const std::string tried = aside.read("tap");
    ASSERT_GE(tried.size(), message.size());
    EXPECT_EQ(tried.substr(tried.size() - message.size()), message);
    EXPECT_EQ(dir.files(), files_before) << "nothing reported, dupe.dat untouched";
    if (c.console_room > 0) {
        EXPECT_EQ(aside.read("console"), c.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FailureTable, ZemfeedFailureOrder,
    ::testing::Values(
        // The count line fails before any record is read, so the short read is never met.
        OrderCase{"NoWholeRecord", std::string(50, 'p'), 0, 101, "0001:0002"},
        OrderCase{"ARecordAndAPartOne", records(1) + std::string(50, 'p'), 0, 101, "0001:0002"},
        OrderCase{"OneNewRecord", records(1), 0, 101, "0001:0002"},
        OrderCase{"EmptyFile", "", 0, 101, "0001:0002"},
        // The record lines that do not fit are met before the last record is reported.
        OrderCase{"RecordLinesBeyondTheRoom", records(10000), 4096, 101, "0001:0003",
                  count_lines(10000, 10000).substr(0, 4096)}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bbs::feeder::testing
