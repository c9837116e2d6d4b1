// Whole runs of the built zemfeed that stop on a failure: the message, the exit code, and what the
// run leaves in the directory. No call may be lost: when the log cannot take the block, "dupe.dat"
// keeps the call reported before, so that the next run reports this one.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "support/unprivileged_user.h"
#include "zemfeed_fixture.h"

namespace bbs::feeder::testing {
namespace {

using Files = std::map<std::string, std::string>;
namespace fs = std::filesystem;

// Differs from both LOGONs the table's runs meet, 07:15 and 18:46, so the last call counts as new
// and a changed guard shows up in the comparison.
const std::string kOldGuard = "11:11\r\n";

// A case states only what differs from the usual directory: how it is altered before the run, and
// which files the run itself may change.
struct FailureCase {
    const char* name;
    // GoogleTest finds this by argument-dependent lookup; without it a failing case would be
    // printed as the raw bytes of the struct.
    friend void PrintTo(const FailureCase& test, std::ostream* out) { *out << test.name; }
    std::function<void(const TempDir&)> arrange;  // what differs from the usual directory
    int exit_code;
    std::string console;
    // The default changes nothing, so such a case requires every file to come out of the run as it
    // went in.
    std::function<void(Files&)> changes = [](Files&) {};  // what the run changes in the files
    // Set for the read-only cases: root is not held back by permission bits, so the expected error
    // 5 would not occur for it.
    bool unprivileged = false;
};

// ZemfeedDirectory is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ZemfeedFailure : public ZemfeedDirectory,
                       public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ZemfeedFailure, StopsWithItsErrorAndLeavesTheFilesAsStated) {
    const FailureCase& failure = GetParam();
    if (failure.unprivileged && !test_support::ordinary_user_run(kZemfeed))
        GTEST_SKIP() << "an ordinary user cannot run programs here";
    set_up({Call{.logon = "07:15"}, Call{}}, kOldGuard);
    if (failure.unprivileged) {
        for (const auto& [name, bytes] : dir.files())
            dir.set_mode(name, 0666);
    }
    failure.arrange(dir);
    Files expected = dir.files();
    failure.changes(expected);

    // A run that would wait for ever is stopped, and fails the test.
    const RunOutcome outcome =
        run({.unprivileged = failure.unprivileged, .wrapper = "timeout 20 "});
    EXPECT_EQ(outcome.exit_code, failure.exit_code);
    EXPECT_EQ(outcome.console, failure.console);
    EXPECT_EQ(dir.files(), expected);
}

// Replaces the whole control file: the last-caller file on its first line, the log on its second.
// The named files are not created, which is how cases name missing ones.
void name_files(const TempDir& dir, std::string_view last_caller_file, std::string_view log) {
    dir.write("zemfeed.ctl", dos_lines({last_caller_file, log}));
}

// The count and one empty line for each of the two records. It precedes the message where the run
// gets past the records; a failure to open the last-caller file comes before the count, so those
// cases lack it.
const std::string kTwoRecords = "2\r\n\r\n\r\n";

INSTANTIATE_TEST_SUITE_P(
    FailureTable, ZemfeedFailure,
    ::testing::Values(
        FailureCase{"NoControlFile",
                    [](const TempDir& dir) { fs::remove(dir.path() / "zemfeed.ctl"); }, 2,
                    "Runtime error 002 at 0001:0001.\r\n"},
        FailureCase{"LastCallerFileMissing",
                    [](const TempDir& dir) { name_files(dir, "MISSING.BBS", "mailer.log"); }, 2,
                    "Runtime error 002 at 0002:0001.\r\n"},
        FailureCase{"LastCallerDirectoryMissing",
                    [](const TempDir& dir) { name_files(dir, "RA/LASTCALL.BBS", "mailer.log"); }, 3,
                    "Runtime error 003 at 0002:0001.\r\n"},
        FailureCase{"LastCallerFileIsADirectory",
                    [](const TempDir& dir) {
                        fs::create_directory(dir.path() / "RA");
                        name_files(dir, "RA", "mailer.log");
                    },
                    5, "Runtime error 005 at 0002:0001.\r\n"},
        // A device never ends and has no length: refused at the open, as a directory is.
        FailureCase{"LastCallerFileIsADevice",
                    [](const TempDir& dir) { name_files(dir, "/dev/zero", "mailer.log"); }, 5,
                    "Runtime error 005 at 0002:0001.\r\n", [](Files&) {}, true},
        FailureCase{"LastCallerFileIsTheNullDevice",
                    [](const TempDir& dir) { name_files(dir, "/dev/null", "mailer.log"); }, 5,
                    "Runtime error 005 at 0002:0001.\r\n", [](Files&) {}, true},
        FailureCase{"LastCallerFileReadOnly",
                    [](const TempDir& dir) { dir.set_mode("LASTCALL.BBS", 0444); }, 5,
                    "Runtime error 005 at 0002:0001.\r\n", [](Files&) {}, true},
        FailureCase{"GuardMissing", [](const TempDir& dir) { fs::remove(dir.path() / "dupe.dat"); },
                    2, kTwoRecords + "Runtime error 002 at 0003:0001.\r\n"},
        FailureCase{"GuardIsADirectory",
                    [](const TempDir& dir) {
                        fs::remove(dir.path() / "dupe.dat");
                        fs::create_directory(dir.path() / "dupe.dat");
                    },
                    5, kTwoRecords + "Runtime error 005 at 0003:0001.\r\n"},
        FailureCase{"GuardReadOnly", [](const TempDir& dir) { dir.set_mode("dupe.dat", 0444); }, 5,
                    kTwoRecords + "Runtime error 005 at 0003:0004.\r\n", [](Files&) {}, true},
        // The guard keeps the call reported before: a later run reports this one.
        FailureCase{"LogMissing", [](const TempDir& dir) { fs::remove(dir.path() / "mailer.log"); },
                    2, kTwoRecords + "Runtime error 002 at 0004:0001.\r\n"},
        FailureCase{"LogDirectoryMissing",
                    [](const TempDir& dir) { name_files(dir, "LASTCALL.BBS", "FD/mailer.log"); }, 3,
                    kTwoRecords + "Runtime error 003 at 0004:0001.\r\n"},
        FailureCase{"LogReadOnly", [](const TempDir& dir) { dir.set_mode("mailer.log", 0444); }, 5,
                    kTwoRecords + "Runtime error 005 at 0004:0001.\r\n", [](Files&) {}, true},
        FailureCase{"LogOnAFullDisk",
                    [](const TempDir& dir) { name_files(dir, "LASTCALL.BBS", "/dev/full"); }, 101,
                    kTwoRecords + "Runtime error 101 at 0004:0003.\r\n"},
        // Everything for the last whole record is done before the partial one is read.
        FailureCase{"PartialRecordAtTheEnd",
                    [](const TempDir& dir) { dir.append("LASTCALL.BBS", std::string(50, 'p')); },
                    100, kTwoRecords + "Runtime error 100 at 0002:0004.\r\n",
                    [](Files& files) {
                        files["mailer.log"] = kMailerLog + kExampleBlock;
                        files["dupe.dat"] = "18:46\r\n";
                    }},
        FailureCase{"OneByteFile", [](const TempDir& dir) { dir.write("LASTCALL.BBS", "x"); }, 100,
                    "0\r\nRuntime error 100 at 0002:0004.\r\n"},
        FailureCase{"OneRecordLessAByte",
                    [](const TempDir& dir) {
                        dir.write("LASTCALL.BBS", record_bytes(Call{}).substr(0, 117));
                    },
                    100, "0\r\nRuntime error 100 at 0002:0004.\r\n"}),
    [](const auto& test) { return std::string(test.param.name); });

struct RecoveryCase {
    const char* name;
    friend void PrintTo(const RecoveryCase& test, std::ostream* out) { *out << test.name; }
    // Must leave the log's earlier bytes recoverable, since the test finally compares the whole
    // log; hence a rename instead of a removal.
    std::function<void(const TempDir&)> break_log;
    std::function<void(const TempDir&)> mend_log;
};

class ZemfeedNoCallLost : public ZemfeedDirectory,
                          public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(ZemfeedNoCallLost, ARunAfterTheLogIsBackReportsTheCall) {
    set_up({Call{}}, kOldGuard);
    GetParam().break_log(dir);
    const RunOutcome failed = run();
    ASSERT_NE(failed.exit_code, 0);
    // This is what lets the second run report: with 18:46 already in the guard, it would take the
    // call for one reported before.
    EXPECT_EQ(dir.read("dupe.dat"), kOldGuard);

    GetParam().mend_log(dir);
    const RunOutcome mended = run();
    EXPECT_EQ(mended.exit_code, 0);
    EXPECT_EQ(mended.console, "1\r\n\r\n");
    // Exactly one block behind the mailer's lines: nothing of the failed attempt may remain, and
    // the retry may not add it twice.
    EXPECT_EQ(dir.read("mailer.log"), kMailerLog + kExampleBlock);
    EXPECT_EQ(dir.read("dupe.dat"), "18:46\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    ChangedFailures, ZemfeedNoCallLost,
    ::testing::Values(
        RecoveryCase{
            "LogMissing",
            [](const TempDir& dir) { fs::rename(dir.path() / "mailer.log", dir.path() / "away"); },
            [](const TempDir& dir) { fs::rename(dir.path() / "away", dir.path() / "mailer.log"); }},
        RecoveryCase{"FullDisk",
                     [](const TempDir& dir) { name_files(dir, "LASTCALL.BBS", "/dev/full"); },
                     [](const TempDir& dir) { name_files(dir, "LASTCALL.BBS", "mailer.log"); }}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bbs::feeder::testing

namespace bbs::feeder::testing {
namespace {

// The console shows everything in the order it happened: the count, a line per record, the block
// when the console is the log, more lines, and the message of the failure that ended the run.
class ZemfeedConsole : public ZemfeedDirectory {};

TEST_F(ZemfeedConsole, KeepsItsOrderUpToTheFailure) {
    set_up({});
    // 2999 filler records and the final Call{} make 3000, with four stray bytes behind them to
    // provoke the read error at the very end.
    std::string bytes;
    for (int k = 0; k < 2999; ++k)
        bytes += record_bytes(Call{.logon = "00:00"});
    dir.write("LASTCALL.BBS", bytes + record_bytes(Call{}) + "part");
    // With an empty log name the block goes to the console, so its place among the other output
    // can be checked.
    dir.write("zemfeed.ctl", dos_lines({"LASTCALL.BBS", ""}));

    const RunOutcome outcome = run();
    EXPECT_EQ(outcome.exit_code, 100);
    // Compared as one string, so order counts: "3000", 3000 empty lines, the block, then the
    // message.
    EXPECT_EQ(outcome.console,
              count_lines(3000, 3000) + kExampleBlock + "Runtime error 100 at 0002:0004.\r\n");
    EXPECT_EQ(dir.read("dupe.dat"), "18:46\r\n");
}

}  // namespace
}  // namespace bbs::feeder::testing
