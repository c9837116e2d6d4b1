// Whole runs of the built zemfeed that end normally.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <ostream>
#include <string>

#include "support/unprivileged_user.h"
#include "zemfeed_fixture.h"

namespace bbs::feeder::testing {
namespace {

using Files = std::map<std::string, std::string>;

class ZemfeedRun : public ZemfeedDirectory {};

TEST_F(ZemfeedRun, ReportsTheLastRecordToTheLogAndStoresItsLogon) {
    set_up({Call{.name = "Early Bird", .logon = "07:15"}, Call{.logon = "11:30"}, Call{}});
    Files expected = dir.files();
    expected["mailer.log"] = kMailerLog + kExampleBlock;
    expected["dupe.dat"] = "18:46\r\n";

    const RunOutcome outcome = run();
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.console, "3\r\n\r\n\r\n\r\n");
    EXPECT_EQ(dir.files(), expected);
}

// A run killed with libfaketime in it leaves its semaphore and shared memory behind, named after
// its process id; a later run given that id starts all the same, as the BBS's user too.
TEST_F(ZemfeedRun, StartsWhereAKilledRunLeftItsClockStateUnderItsId) {
    // The shell leaves them under its own id, which the program then takes over.
    const std::string left_behind =
        "sh -c 'touch /dev/shm/faketime_shm_$$ /dev/shm/sem.faketime_sem_$$; exec \"$0\" \"$@\"' ";
    for (const bool unprivileged : {false, true}) {
        if (unprivileged && !test_support::ordinary_user_run(kZemfeed)) continue;
        SCOPED_TRACE(unprivileged ? "as the BBS's user" : "as root");
        set_up({Call{}});
        if (unprivileged) {
            for (const char* name : {"zemfeed.ctl", "LASTCALL.BBS", "mailer.log", "dupe.dat"})
                dir.set_mode(name, 0666);
        }
        const RunOutcome outcome = run({.unprivileged = unprivileged, .wrapper = left_behind});
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(dir.read("mailer.log"), kMailerLog + kExampleBlock);
    }
}

TEST_F(ZemfeedRun, ASecondRunWithoutANewCallChangesNoFile) {
    set_up({Call{}});
    ASSERT_EQ(run().exit_code, 0);
    const Files after_first = dir.files();

    const RunOutcome second = run();
    EXPECT_EQ(second.exit_code, 0);
    EXPECT_EQ(second.console, "1\r\n\r\n");
    EXPECT_EQ(dir.files(), after_first);
}

TEST_F(ZemfeedRun, ANewCallIsAppendedAfterTheOneBefore) {
    set_up({Call{}});
    ASSERT_EQ(run().exit_code, 0);
    dir.append(
        "LASTCALL.BBS",
        record_bytes(Call{.name = "Sam Smith", .city = "Leeds", .baud = 2400, .logon = "19:05"}));

    const RunOutcome outcome = run();
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.console, "2\r\n\r\n\r\n");
    EXPECT_EQ(dir.read("mailer.log"), kMailerLog + kExampleBlock +
                                          "\r\n"
                                          "23/06 19:05:RA Zembran reports BBS call\r\n"
                                          "23/06 19:05:RA   Incoming call: CONNECT 2400\r\n"
                                          "23/06 19:05:RA Remote caller detected\r\n"
                                          "23/06 19:05:RA SysOp: Sam Smith,\r\n"
                                          "23/06 19:05:RA System: Leeds,\r\n");
    EXPECT_EQ(dir.read("dupe.dat"), "19:05\r\n");
}

// The guard knows only the LOGON: a call at the same hour and minute on another day counts as the
// one reported already.
TEST_F(ZemfeedRun, TheSameLogonOnAnotherDayIsNotReportedAgain) {
    set_up({Call{}});
    ASSERT_EQ(run().exit_code, 0);
    dir.append("LASTCALL.BBS", record_bytes(Call{.name = "Sam Smith", .logon = "18:46"}));
    const Files before = dir.files();

    const RunOutcome outcome = run({.date = "1997-06-24 18:50:00"});
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.console, "2\r\n\r\n\r\n");
    EXPECT_EQ(dir.files(), before);
}

TEST_F(ZemfeedRun, TheDateOfTheLinesIsTheRunDate) {
    set_up({Call{.logon = "23:58"}});
    ASSERT_EQ(run({.date = "1997-07-01 00:03:00"}).exit_code, 0);
    EXPECT_EQ(dir.read("mailer.log"), kMailerLog +
                                          "\r\n"
                                          "01/07 23:58:RA Zembran reports BBS call\r\n"
                                          "01/07 23:58:RA   Incoming call: CONNECT 28800\r\n"
                                          "01/07 23:58:RA Remote caller detected\r\n"
                                          "01/07 23:58:RA SysOp: Jane Doe,\r\n"
                                          "01/07 23:58:RA System: Bristol,\r\n");
}

struct GuardCase {
    const char* name;
    friend void PrintTo(const GuardCase& test, std::ostream* out) { *out << test.name; }
    std::string guard;
    std::string logon;
    bool reported;
};

class ZemfeedGuard : public ZemfeedDirectory, public ::testing::WithParamInterface<GuardCase> {};

// "dupe.dat" is compared by its first five characters of the first line, exactly: same length,
// same bytes, letter case counting.
TEST_P(ZemfeedGuard, ReportsOnlyACallWhoseLogonDiffers) {
    const GuardCase& guard = GetParam();
    set_up({Call{.logon = guard.logon}}, guard.guard);
    Files expected = dir.files();
    if (guard.reported) {
        expected["dupe.dat"] = guard.logon + "\r\n";
        expected["mailer.log"] = kMailerLog + example_block_with_logon(guard.logon);
    }
    const RunOutcome outcome = run();
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.console, "1\r\n\r\n");
    EXPECT_EQ(dir.files(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    GuardContents, ZemfeedGuard,
    ::testing::Values(GuardCase{"EmptyGuard", "", "18:46", true},
                      GuardCase{"SameLogon", "18:46\r\n", "18:46", false},
                      GuardCase{"SameLogonWithoutLineBreak", "18:46", "18:46", false},
                      GuardCase{"OnlyTheFirstFiveCharactersCount", "18:46:59\r\n", "18:46", false},
                      GuardCase{"OtherLogon", "18:45\r\n", "18:46", true},
                      GuardCase{"LetterCaseCounts", "ab:cd\r\n", "AB:CD", true},
                      GuardCase{"ShorterStoredLogon", "8:46\r\n", "18:46", true},
                      GuardCase{"EmptyGuardAndEmptyLogonAreEqual", "", "", false},
                      GuardCase{"ALoneLineFeedIsAnOrdinaryCharacter", "\n18:46\r\n", "18:46", true},
                      GuardCase{"GarbageWithoutLineEnd",
                                std::string(5000, '\xFE') + std::string("\0\x01\n", 3), "18:46",
                                true},
                      GuardCase{"GarbageEndsAtItsMark",
                                "18:46\x1A"
                                "garbage",
                                "18:46", false},
                      GuardCase{"MarkCutsTheStoredLogon",
                                "18:4\x1A"
                                "6",
                                "18:46", true}),
    [](const auto& test) { return std::string(test.param.name); });

// Only the first characters of "dupe.dat" are ever used: a guard made huge (a sparse file of 64
// GiB) costs the run no more than a small one.
TEST_F(ZemfeedRun, ReadsOnlyTheStartOfAHugeGuard) {
    struct HugeCase {
        std::string start;
        bool reported;
    };
    for (const HugeCase& c : {HugeCase{"", true}, HugeCase{"18:46", false}}) {
        SCOPED_TRACE(c.start);
        set_up({Call{}}, c.start);
        ASSERT_EQ(::truncate(dir.file("dupe.dat").c_str(), 64LL << 30), 0);
        const auto start = std::chrono::steady_clock::now();
        const RunOutcome outcome = run({.wrapper = "timeout 20 "});
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(dir.read("mailer.log"), kMailerLog + (c.reported ? kExampleBlock : ""));
        struct stat guard {};
        ASSERT_EQ(::stat(dir.file("dupe.dat").c_str(), &guard), 0);
        EXPECT_EQ(guard.st_size, c.reported ? 7 : 64LL << 30);
    }
}

struct LogCase {
    const char* name;
    friend void PrintTo(const LogCase& test, std::ostream* out) { *out << test.name; }
    std::string log;
    std::string before_block;  // what stays of the log in front of the block
};

class ZemfeedLogEnd : public ZemfeedDirectory, public ::testing::WithParamInterface<LogCase> {};

// The block starts with a line break, which ends a last line left open; an end-of-file mark within
// the last 128 bytes is cut away first, so that readers of the log get to the block.
TEST_P(ZemfeedLogEnd, TheBlockFollowsWhatReadersOfTheLogSee) {
    set_up({Call{}});
    dir.write("mailer.log", GetParam().log);
    ASSERT_EQ(run().exit_code, 0);
    EXPECT_EQ(dir.read("mailer.log"), GetParam().before_block + kExampleBlock);
}

INSTANTIATE_TEST_SUITE_P(
    Logs, ZemfeedLogEnd,
    ::testing::Values(LogCase{"Empty", "", ""},
                      LogCase{"EndsWithALineBreak", kMailerLog, kMailerLog},
                      LogCase{"EndsInTheMiddleOfALine", kMailerLog + "23/06 10:1",
                              kMailerLog + "23/06 10:1"},
                      LogCase{"EndsInAMark", kMailerLog + "\x1A", kMailerLog},
                      LogCase{"EndsInSeveralMarks", kMailerLog + "\x1A\x1A\x1A\x1A", kMailerLog},
                      LogCase{"MarkInTheMiddleOfALine",
                              kMailerLog + "23/06\x1A"
                                           "10:1",
                              kMailerLog + "23/06"},
                      LogCase{"MarkFurtherBackStays", kMailerLog + "\x1A" + std::string(200, 'x'),
                              kMailerLog + "\x1A" + std::string(200, 'x')}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ZemfeedRun, AnEmptySecondControlLineMakesTheConsoleTheLog) {
    set_up({Call{.logon = "07:15"}, Call{}});
    dir.write("zemfeed.ctl", dos_lines({"LASTCALL.BBS", ""}));
    Files expected = dir.files();
    expected["dupe.dat"] = "18:46\r\n";

    const RunOutcome outcome = run();
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.console, "2\r\n\r\n\r\n" + kExampleBlock);
    EXPECT_EQ(dir.files(), expected);
}

TEST_F(ZemfeedRun, AControlFileOfOneLineMakesTheConsoleTheLog) {
    set_up({Call{}});
    dir.write("zemfeed.ctl", "LASTCALL.BBS");
    const RunOutcome outcome = run();
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.console, "1\r\n\r\n" + kExampleBlock);
    EXPECT_EQ(dir.read("mailer.log"), kMailerLog);
}

TEST_F(ZemfeedRun, PathsAreUsedWithTheirBlanksAndTheirFirst79Characters) {
    set_up({Call{}});
    const std::string log_name = "mailer log " + std::string(79 - 11, 'x');
    dir.write(log_name, kMailerLog);
    dir.write("zemfeed.ctl", dos_lines({"LASTCALL.BBS", log_name + "ignored beyond 79"}));
    ASSERT_EQ(run().exit_code, 0);
    EXPECT_EQ(dir.read(log_name), kMailerLog + kExampleBlock);
    EXPECT_EQ(dir.read("mailer.log"), kMailerLog);
}

// A LOGON that would end a line or the log is written with blanks for those bytes, in the log and
// in the guard alike: stored as it was, the guard's first line would differ from it on every later
// run, and the call would be reported again each time.
TEST_F(ZemfeedRun, ALogonWithALineEndIsReportedOnceAsTheLogHasIt) {
    set_up({Call{.logon = "18\r4\x1a"}}, "11:11\r\n");
    EXPECT_EQ(run().exit_code, 0);
    EXPECT_EQ(run().exit_code, 0);
    EXPECT_EQ(dir.read("mailer.log"), kMailerLog + example_block_with_logon("18 4 "));
    EXPECT_EQ(dir.read("dupe.dat"), "18 4 \r\n");
}

TEST_F(ZemfeedRun, AnEmptyLastCallerFileTouchesNeitherGuardNorLog) {
    set_up({});
    std::filesystem::remove(dir.path() / "dupe.dat");
    std::filesystem::remove(dir.path() / "mailer.log");
    const Files before = dir.files();

    const RunOutcome outcome = run();
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.console, "0\r\n");
    EXPECT_EQ(dir.files(), before);
}

// A 16-bit count would show -4464 and report no record at all.
TEST_F(ZemfeedRun, MoreThan65535RecordsShowTheTrueCountAndReportTheLast) {
    set_up({});
    std::string bytes;
    const std::string earlier = record_bytes(Call{.logon = "00:00"});
    for (int k = 1; k < 70000; ++k)
        bytes += earlier;
    bytes += record_bytes(Call{});
    dir.write("LASTCALL.BBS", bytes);

    const RunOutcome outcome = run();
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.console, count_lines(70000, 70000));
    EXPECT_EQ(dir.read("mailer.log"), kMailerLog + kExampleBlock);
}

// Only the last record counts: the fields of the records before it never reach the log.
TEST_F(ZemfeedRun, RecordsOfAnyContentBeforeTheLastAreOnlyCounted) {
    set_up({});
    std::string garbage(118 * 40, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 2654435761u) >> 13);
    dir.write("LASTCALL.BBS", garbage + record_bytes(Call{}));

    const RunOutcome outcome = run();
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.console, count_lines(41, 41));
    EXPECT_EQ(dir.read("mailer.log"), kMailerLog + kExampleBlock);
}

// A record outside the format (every byte 255) is reported with each field at its maximum.
TEST_F(ZemfeedRun, ARecordOfAllOnesIsReportedWithFieldsAtTheirMaximum) {
    set_up({});
    dir.write("LASTCALL.BBS", std::string(118, '\xFF'));
    const std::string logon(5, '\xFF');
    const std::string prefix = "23/06 " + logon;

    const RunOutcome outcome = run();
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(dir.read("mailer.log"),
              kMailerLog + "\r\n" + prefix + ":RA Zembran reports BBS call\r\n" + prefix +
                  ":RA   Incoming call: CONNECT 65535\r\n" + prefix +
                  ":RA Remote caller detected\r\n" + prefix +
                  ":RA SysOp: " + std::string(35, '\xFF') + ",\r\n" + prefix +
                  ":RA System: " + std::string(25, '\xFF') + ",\r\n");
    EXPECT_EQ(dir.read("dupe.dat"), logon + "\r\n");
}

}  // namespace
}  // namespace bbs::feeder::testing
