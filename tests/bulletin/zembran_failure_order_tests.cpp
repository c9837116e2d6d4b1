// The built zembran under write and read failures: the earliest failure is the one reported, a
// failed write is reported at the site whose bytes met it, and what the run has written before a
// failure is stored. The bulletin is written beside the old one and renamed over it once whole, so
// a failed run leaves the old bulletin and no temporary file; one written in place (over a file
// with a second name) holds the header and the rows written before the failure, cut back to its
// last whole row when a write came short. Writes fail on
// /dev/full and on a file that may not grow (a nearly full disk); reads fail on /proc/self/mem,
// which opens but cannot be read from its start, and through a preloaded library that fails one
// read with EIO.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "bulletin_files.h"
#include "support/fault_injection.h"
#include "temp_dir.h"
#include "zembran_runs.h"

namespace bbs::zembran {
namespace {

using testing::TempDir;

// What the bulletin of the day is made from: a header on 23 June 1997 and the example's row.
const std::string kHeader = testing::bulletin_header("23-6-1997");
const std::string kRow = testing::example_row();

// A log of `calls` calls of the example, all on 23 June.
std::string calls(int count) {
    std::string log;
    for (int i = 0; i < count; ++i)
        log += testing::example_log();
    return log;
}

std::string rows(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += kRow;
    return bytes;
}

// Ten calls in the first 256 KiB, the block the scan reads first, then lines of the day that are
// no calls to beyond it, then five calls more.
std::string ten_calls_then_more() {
    std::string log = calls(10);
    while (log.size() < 400 * 1024)
        log += testing::dated("23/06", "18:50:00", " Outbound call to 2:250/1");
    return log + calls(5);
}

const std::string kOldBulletin = "the bulletin of the last good run\r\n";

struct OrderCase {
    const char* name;
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
    std::string log_path;                         // mailer.log holds `log`; otherwise a device
    std::string log;                              //
    std::string bulletin_path;                    // callers.ans or a device
    std::function<void(const TempDir&)> arrange;  // the bulletin there before the run, if any
    // The fault the run is made under, as words in front of the program.
    std::function<std::string(const TempDir&)> fault;
    int exit_code;
    std::string where;
    std::optional<std::string> bulletin_left;  // callers.ans after the run
};

std::string no_fault(const TempDir&) {
    return "";
}

void no_bulletin(const TempDir&) {}

void old_bulletin(const TempDir& dir) {
    dir.write("callers.ans", kOldBulletin);
}

// A bulletin with a second name is written in place: a rename would part the two.
void old_bulletin_with_a_second_name(const TempDir& dir) {
    old_bulletin(dir);
    std::filesystem::create_hard_link(dir.path() / "callers.ans", dir.path() / "second.ans");
}

std::string fail_second_read_of_the_log(const TempDir& dir) {
    return test_support::failing_read(dir.file("mailer.log"), 2);
}

std::string room_for_8192_bytes(const TempDir&) {
    return test_support::file_size_limit(8192);
}

// The text up to and with its last line break.
std::string whole_lines_of(const std::string& text) {
    return text.substr(0, text.rfind("\r\n") + 2);
}

class ZembranFailureOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ZembranFailureOrder, ReportsTheEarliestFailureAtItsSite) {
    const OrderCase& c = GetParam();
    TempDir dir;
    dir.write("zembran.ctl", testing::control(c.log_path, c.bulletin_path));
    dir.write("mailer.log", c.log);
    c.arrange(dir);
    std::map<std::string, std::string> files_left = dir.files();
    files_left.erase("callers.ans");
    testing::RunOptions options;
    options.wrapper = c.fault(dir);

    const testing::RunOutcome run = testing::run_zembran(dir, options);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.console, testing::start_lines("23-6-1997") + "Runtime error " +
                               std::to_string(1000 + c.exit_code).substr(1) + " at " + c.where +
                               ".\r\n");
    std::map<std::string, std::string> files = dir.files();
    EXPECT_EQ(files.count("callers.ans") ? std::optional(files["callers.ans"]) : std::nullopt,
              c.bulletin_left);
    files.erase("callers.ans");
    if (dir.exists("second.ans")) files_left["second.ans"] = files["second.ans"];
    EXPECT_EQ(files, files_left) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(
    FailureTable, ZembranFailureOrder,
    ::testing::Values(
        // The header is stored in the temporary file before the failed read is reported; that
        // file is removed, so the run leaves no bulletin.
        OrderCase{"LogCannotBeRead", "/proc/self/mem", "", "callers.ans", no_bulletin, no_fault,
                  100, "0002:0001", std::nullopt},
        // The rows of the calls read before the failed read are stored too: in place, the
        // bulletin holds them, with no footer; replaced by a rename, the old one stays.
        OrderCase{"SecondReadOfTheLogFails", "mailer.log", ten_calls_then_more(), "callers.ans",
                  old_bulletin, fail_second_read_of_the_log, 100, "0002:0004", kOldBulletin},
        OrderCase{"SecondReadOfTheLogFailsInPlace", "mailer.log", ten_calls_then_more(),
                  "callers.ans", old_bulletin_with_a_second_name, fail_second_read_of_the_log, 100,
                  "0002:0004", kHeader + rows(10)},
        // The header was written before the log was read: its failure came first.
        OrderCase{"FullDiskAndALogThatCannotBeRead", "/proc/self/mem", "", "/dev/full", no_bulletin,
                  no_fault, 101, "0001:0005", std::nullopt},
        OrderCase{"FullDiskUnderOneCall", "mailer.log", calls(1), "/dev/full", no_bulletin,
                  no_fault, 101, "0001:0005", std::nullopt},
        // Room for 8,192 bytes: the row that does not fit whole is reported.
        OrderCase{"DiskFullAtARow", "mailer.log", calls(200), "callers.ans", old_bulletin,
                  room_for_8192_bytes, 101, "0002:0009", kOldBulletin},
        // In place, what fits is cut back to its last whole row.
        OrderCase{"DiskFullAtARowInPlace", "mailer.log", calls(200), "callers.ans",
                  old_bulletin_with_a_second_name, room_for_8192_bytes, 101, "0002:0009",
                  whole_lines_of((kHeader + rows(200)).substr(0, 8192))}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bbs::zembran
