// The built zembran, run in a temporary directory with its date fixed by faketime: console
// bytes, exit codes, the bulletin file, and what each failure leaves behind.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "bulletin_files.h"
#include "support/unprivileged_user.h"
#include "temp_dir.h"
#include "zembran_runs.h"

namespace bbs::zembran {
namespace {

using testing::as_nobody;
using testing::control;
using testing::example_log;
using testing::on_date;
using testing::reading_from;
using testing::run_zembran;
using testing::RunOutcome;
using testing::start_lines;
using testing::TempDir;
using testing::writing_to;

// --- The worked examples and the date ---

TEST(ZembranRun, WritesTheWorkedExampleOf789Bytes) {
    TempDir dir;
    dir.write("zembran.ctl", control("mailer.log", "callers.ans"));
    dir.write("mailer.log", example_log());
    const RunOutcome run = run_zembran(dir, on_date("1997-06-23"));
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.console, start_lines("23-6-1997"));
    const std::string bulletin = dir.read("callers.ans");
    EXPECT_EQ(bulletin, testing::bulletin("23-6-1997", {testing::example_row()}, "1"));
    EXPECT_EQ(bulletin.size(), 789u);
}

TEST(ZembranRun, AnEmptyLogGivesTheBulletinOf717Bytes) {
    TempDir dir;
    dir.write("zembran.ctl", control("mailer.log", "callers.ans"));
    dir.write("mailer.log", "");
    dir.write("callers.ans",
              "the bulletin of an earlier run, longer than the new one " + std::string(2000, '#'));
    const RunOutcome run = run_zembran(dir, on_date("1997-06-05"));
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.console, start_lines("5-6-1997"));
    const std::string bulletin = dir.read("callers.ans");
    EXPECT_EQ(bulletin, testing::bulletin("5-6-1997", {}, "0"));
    EXPECT_EQ(bulletin.size(), 717u);
}

struct DateCase {
    const char* date;
    const char* day_month;  // the keys of that date, as the log writes them
    const char* shown;      // the date on the console and in the header
};

void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.date;
}

class ZembranDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(ZembranDate, BuildsTheKeysOfTheDayAndShowsTheDateWithoutLeadingZeros) {
    const DateCase& c = GetParam();
    TempDir dir;
    dir.write("zembran.ctl", control("mailer.log", "callers.ans"));
    dir.write("mailer.log", example_log(c.day_month));
    const RunOutcome run = run_zembran(dir, on_date(c.date));
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.console, start_lines(c.shown));
    EXPECT_EQ(dir.read("callers.ans"), testing::bulletin(c.shown, {testing::example_row()}, "1"));
}

INSTANTIATE_TEST_SUITE_P(Dates, ZembranDate,
                         ::testing::Values(DateCase{"1998-01-01", "01/01", "1-1-1998"},
                                           DateCase{"1997-12-31", "31/12", "31-12-1997"},
                                           DateCase{"1997-12-23", "23/12", "23-12-1997"},
                                           DateCase{"2026-06-05", "05/06", "5-6-2026"}));

// --- The control file ---

TEST(ZembranControlFile, LinesAfterTheSecondAreIgnored) {
    TempDir dir;
    dir.write("zembran.ctl", control("mailer.log", "callers.ans") + "other.ans\r\n");
    dir.write("mailer.log", example_log());
    EXPECT_EQ(run_zembran(dir).exit_code, 0);
    EXPECT_EQ(dir.read("callers.ans").size(), 789u);
    EXPECT_FALSE(dir.exists("other.ans"));
}

struct ConsoleBulletinCase {
    const char* name;
    std::string control_file;
};

void PrintTo(const ConsoleBulletinCase& c, std::ostream* os) {
    *os << c.name;
}

class ZembranBulletinOnConsole : public ::testing::TestWithParam<ConsoleBulletinCase> {};

TEST_P(ZembranBulletinOnConsole, WritesTheBulletinAfterTheStartLines) {
    TempDir dir;
    dir.write("zembran.ctl", GetParam().control_file);
    dir.write("mailer.log", example_log());
    const RunOutcome run = run_zembran(dir);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.console, start_lines("23-6-1997") +
                               testing::bulletin("23-6-1997", {testing::example_row()}, "1"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
        << "no file besides the control file and the log";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZembranBulletinOnConsole,
    ::testing::Values(ConsoleBulletinCase{"empty second line", "mailer.log\r\n\r\n"},
                      ConsoleBulletinCase{"only one line", "mailer.log\r\n"},
                      ConsoleBulletinCase{"one line without line end", "mailer.log"},
                      ConsoleBulletinCase{"line ends of CR alone", "mailer.log\r\rignored\r"}));

TEST(ZembranControlFile, AnEmptyFileReadsTheLogFromStandardInput) {
    TempDir dir;
    dir.write("zembran.ctl", "");
    TempDir elsewhere;
    const std::string log = elsewhere.write("piped.log", example_log());
    const RunOutcome run = run_zembran(dir, reading_from(log));
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.console, start_lines("23-6-1997") +
                               testing::bulletin("23-6-1997", {testing::example_row()}, "1"));
}

TEST(ZembranControlFile, LineFeedsAloneDoNotEndLines) {
    // The whole file is one line, so the log's name holds the line feeds and names no file.
    TempDir dir;
    dir.write("zembran.ctl", "mailer.log\ncallers.ans\n");
    dir.write("mailer.log", example_log());
    const RunOutcome run = run_zembran(dir);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.console, start_lines("23-6-1997") + "Runtime error 002 at 0001:0003.\r\n");
    EXPECT_FALSE(dir.exists("callers.ans"));
}

TEST(ZembranControlFile, OnlyThe255FirstCharactersAreThePathAndThe79FirstNameTheFile) {
    TempDir dir;
    const std::string name(79, 'L');
    dir.write("zembran.ctl", control(name + std::string(221, 'x'), "callers.ans"));
    dir.write(name, example_log());
    EXPECT_EQ(run_zembran(dir).exit_code, 0);
    EXPECT_EQ(dir.read("callers.ans").size(), 789u);
}

TEST(ZembranControlFile, BlanksArePartOfThePath) {
    TempDir dir;
    dir.write("zembran.ctl", control(" mailer log ", "callers.ans "));
    dir.write(" mailer log ", example_log());
    EXPECT_EQ(run_zembran(dir).exit_code, 0);
    EXPECT_EQ(dir.read("callers.ans ").size(), 789u);
    EXPECT_FALSE(dir.exists("callers.ans"));
}

// --- Failures: the message after the start lines, the exit code, and the files left ---

TEST(ZembranFailure, MissingControlFileTouchesNoFile) {
    TempDir dir;
    dir.write("mailer.log", example_log());
    const RunOutcome run = run_zembran(dir);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.console, start_lines("23-6-1997") + "Runtime error 002 at 0001:0002.\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

struct OpenFailureCase {
    const char* name;
    std::string log_path;
    std::string bulletin_path;
    int exit_code;
    std::string message;
    bool unprivileged = false;
};

void PrintTo(const OpenFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class ZembranOpenFailure : public ::testing::TestWithParam<OpenFailureCase> {};

// The directory holds: the log, an earlier bulletin (read-only), a directory, a read-only
// directory and an unreadable log.
TEST_P(ZembranOpenFailure, StopsAndLeavesTheEarlierBulletinAsItWas) {
    const OpenFailureCase& c = GetParam();
    if (c.unprivileged && !test_support::ordinary_user_run(ZEMBRAN_PATH))
        GTEST_SKIP() << "an ordinary user cannot run programs here";
    TempDir dir;
    dir.write("zembran.ctl", control(c.log_path, c.bulletin_path));
    dir.write("mailer.log", example_log());
    const std::string earlier = "the bulletin of the last good run\r\n";
    dir.write("callers.ans", earlier);
    ::chmod(dir.file("callers.ans").c_str(), 0444);
    std::filesystem::create_directory(dir.path() / "folder");
    std::filesystem::create_directory(dir.path() / "locked");
    ::chmod(dir.file("locked").c_str(), 0555);
    dir.write("secret.log", example_log());
    ::chmod(dir.file("secret.log").c_str(), 0000);

    const RunOutcome run = run_zembran(dir, as_nobody(c.unprivileged));
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.console, start_lines("23-6-1997") + c.message);
    EXPECT_EQ(dir.read("callers.ans"), earlier);
    EXPECT_FALSE(dir.exists("locked/callers.ans"));
    EXPECT_FALSE(dir.exists("folder/callers.ans"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZembranOpenFailure,
    ::testing::Values(OpenFailureCase{"missing log", "missing.log", "callers.ans", 2,
                                      "Runtime error 002 at 0001:0003.\r\n"},
                      OpenFailureCase{"missing directory of the log", "nowhere/mailer.log",
                                      "callers.ans", 3, "Runtime error 003 at 0001:0003.\r\n"},
                      OpenFailureCase{"log is a directory", "folder", "callers.ans", 5,
                                      "Runtime error 005 at 0001:0003.\r\n"},
                      OpenFailureCase{"log may not be read", "secret.log", "callers.ans", 5,
                                      "Runtime error 005 at 0001:0003.\r\n", true},
                      OpenFailureCase{"missing directory of the bulletin", "mailer.log",
                                      "nowhere/callers.ans", 3,
                                      "Runtime error 003 at 0001:0004.\r\n"},
                      OpenFailureCase{"bulletin is a directory", "mailer.log", "folder", 5,
                                      "Runtime error 005 at 0001:0004.\r\n"},
                      OpenFailureCase{"bulletin file is read-only", "mailer.log", "callers.ans", 5,
                                      "Runtime error 005 at 0001:0004.\r\n", true},
                      OpenFailureCase{"bulletin directory is read-only", "mailer.log",
                                      "locked/callers.ans", 5,
                                      "Runtime error 005 at 0001:0004.\r\n", true}));

TEST(ZembranFailure, FullDiskUnderTheConsoleIsError101) {
    TempDir dir;
    dir.write("zembran.ctl", control("mailer.log", "callers.ans"));
    dir.write("mailer.log", example_log());
    const RunOutcome run = run_zembran(dir, writing_to("/dev/full"));
    EXPECT_EQ(run.exit_code, 101);
    EXPECT_FALSE(dir.exists("callers.ans")) << "the run stops at its start lines";
}

// Full disks and failed reads, and the order in which they are reported: see
// zembran_failure_order_tests.cpp.

// --- Bad input ---

TEST(ZembranBadInput, BinaryLogGivesAWholeBulletin) {
    TempDir dir;
    dir.write("zembran.ctl", control("mailer.log", "callers.ans"));
    std::string log = example_log();
    std::uint64_t value = 88172645463325252ULL;
    for (int i = 0; i < 3000000; ++i) {
        value ^= value << 13;
        value ^= value >> 7;
        value ^= value << 17;
        const char byte = static_cast<char>(value);
        log += byte == '\x1a' ? '\0' : byte;
    }
    log += '\x1a';
    log += example_log();
    dir.write("mailer.log", log);
    const RunOutcome run = run_zembran(dir);
    EXPECT_EQ(run.exit_code, 0);
    const std::string bulletin = dir.read("callers.ans");
    const std::string header = testing::bulletin_header("23-6-1997") + testing::example_row();
    EXPECT_EQ(bulletin.substr(0, header.size()), header);
    const std::string footer_end = testing::bulletin_footer("").substr(60);
    ASSERT_GE(bulletin.size(), footer_end.size());
    EXPECT_EQ(bulletin.substr(bulletin.size() - footer_end.size()), footer_end);
}

TEST(ZembranLargeLog, ReadAheadOnOtherProcessorsGivesTheSameBulletin) {
    // A log large enough to be read ahead by other threads, each day with a call on the 23rd:
    // the bulletin is the same as when the run has one processor and reads the log itself.
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor reads by itself";
    TempDir dir;
    dir.write("zembran.ctl", control("mailer.log", "callers.ans"));
    std::string log;
    for (int month = 0; log.size() < 66u << 20; ++month) {
        for (int day = 1; day <= 28; ++day) {
            const auto two_digits = [](int number) {
                return std::string{static_cast<char>('0' + number / 10),
                                   static_cast<char>('0' + number % 10)};
            };
            const std::string day_month = two_digits(day) + "/" + two_digits(month % 12 + 1);
            for (int line = 0; line < 1000; ++line)
                log += testing::dated(day_month, "18:40:00", " Begin, FrontDoor 2.12");
            if (day == 23) log += example_log(day_month);
        }
    }
    dir.write("mailer.log", log);
    testing::RunOptions one_processor;
    one_processor.wrapper = "taskset -c 0 ";
    const RunOutcome alone = run_zembran(dir, one_processor);
    ASSERT_EQ(alone.exit_code, 0);
    const std::string bulletin = dir.read("callers.ans");
    ASSERT_GT(bulletin.size(), testing::bulletin("23-6-1997", {}, "0").size());
    EXPECT_EQ(run_zembran(dir).exit_code, 0);
    EXPECT_EQ(dir.read("callers.ans"), bulletin);
}

TEST(ZembranBadInput, LogWithoutAnyLineEnd) {
    TempDir dir;
    dir.write("zembran.ctl", control("mailer.log", "callers.ans"));
    dir.write("mailer.log", std::string(5000000, 'q'));
    EXPECT_EQ(run_zembran(dir).exit_code, 0);
    EXPECT_EQ(dir.read("callers.ans"), testing::bulletin("23-6-1997", {}, "0"));
}

}  // namespace
}  // namespace bbs::zembran
