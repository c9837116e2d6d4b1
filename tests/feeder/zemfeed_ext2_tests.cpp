// zemfeed on a file system that cannot reserve room ahead of a write (ext2 on a loop device) and
// that keeps a share of its blocks for root: the disk is full, or nearly so, for the BBS's user
// (zemfeed runs as an ordinary user) while the mailer, as root, goes on appending to the log
// without a lock. A block the user's room cannot hold is not begun (101, nothing written), a block
// that the mailer's lines leave no room for meanwhile is never cut back over the mailer's lines,
// and no line of the mailer's is lost or run into another, also with the windows around zemfeed's
// look at the room and its write held open (strace).

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>

#include "busy_mailer.h"
#include "ext2_disk.h"
#include "support/fault_injection.h"
#include "support/unprivileged_user.h"
#include "zemfeed_fixture.h"

namespace bbs::feeder::testing {
namespace {

constexpr const char* kGuard = "11:11\r\n";

// Every write of zemfeed is held up before and after it is made.
constexpr const char* kHeldWrites =
    "strace -f -qq -o /dev/null -e trace=write -e inject=write:delay_enter=3000:delay_exit=3000 ";

// zemfeed's look at the room left (fstatfs) is held up after it is made, and every write of it
// before and after: the mailer has time to take the room between the look and the write, and to
// append behind a write that came short.
constexpr const char* kHeldRoomAndWrites =
    "strace -f -qq -o /dev/null -e trace=write,fstatfs "
    "-e inject=fstatfs:delay_exit=20000 -e inject=write:delay_enter=3000:delay_exit=3000 ";

// A sanitized program's leak check cannot run under strace; the words come after the switch to the
// ordinary user, so they go through env.
std::string traced(const std::string& tracer) {
    return tracer.empty() ? "" : "env " + test_support::without_leak_checks() + tracer;
}

// The mailer's log with a line of its own that makes it end `gap` bytes before the end of a page:
// a block appended there crosses into a page (and blocks) of the disk not yet taken, and a write
// that finds no room there comes short halfway.
std::string log_ending_before_a_page_end(std::size_t gap) {
    constexpr std::size_t kPage = 4096;
    const std::string start = kMailerLog + "23/06 00:00:00  ";
    const std::size_t filled = start.size() + 2;
    const std::size_t dashes = (2 * kPage - gap - filled) % kPage;
    return start + std::string(dashes, '-') + "\r\n";
}

class ZemfeedOnExt2 : public ::testing::Test {
  protected:
    void SetUp() override {
        if (auto why = Ext2Disk::unavailable()) GTEST_SKIP() << *why;
        if (!test_support::ordinary_user_run(kZemfeed))
            GTEST_SKIP() << "an ordinary user cannot run programs here";
        disk.emplace(dir, "disk", 16);
        dir.write("zemfeed.ctl", dos_lines({"LASTCALL.BBS", "disk/mailer.log"}));
        dir.write("dupe.dat", kGuard);
        dir.write("LASTCALL.BBS", record_bytes(Call{}));
        dir.write("disk/mailer.log", kMailerLog);
        for (const char* name : {"zemfeed.ctl", "dupe.dat", "LASTCALL.BBS", "disk/mailer.log"})
            dir.set_mode(name, 0666);
    }
    void TearDown() override { disk.reset(); }

    int run_zemfeed(bool as_ordinary_user, const std::string& wrapper = "") {
        return run_program(kZemfeed, dir,
                           {.unprivileged = as_ordinary_user, .wrapper = traced(wrapper)})
            .exit_code;
    }

    TempDir dir;
    std::optional<Ext2Disk> disk;
};

struct RoomCase {
    const char* name;
    friend void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.name; }
    bool as_ordinary_user;
    unsigned long long blocks_for_users;
    int exit_code;
};

class ZemfeedRoomOnExt2 : public ZemfeedOnExt2, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(ZemfeedRoomOnExt2, BeginsOnlyABlockItsUserHasRoomFor) {
    const RoomCase& c = GetParam();
    disk->leave_room_for_users(c.blocks_for_users);
    ASSERT_GT(disk->free_blocks(), 1000u) << "root's share is left";
    EXPECT_EQ(run_zemfeed(c.as_ordinary_user), c.exit_code);
    const bool reported = c.exit_code == 0;
    EXPECT_EQ(dir.read("disk/mailer.log"), kMailerLog + (reported ? kExampleBlock : ""));
    EXPECT_EQ(dir.read("dupe.dat"), reported ? "18:46\r\n" : kGuard);
}

INSTANTIATE_TEST_SUITE_P(Rooms, ZemfeedRoomOnExt2,
                         ::testing::Values(RoomCase{"FullForTheBbsUser", true, 0, 101},
                                           RoomCase{"RoomForTheBbsUser", true, 64, 0},
                                           // Root may take the share the file system keeps for it.
                                           RoomCase{"FullForUsersButNotForRoot", false, 0, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

// A round of runs of zemfeed as the BBS's user beside the busy root mailer: the room for users goes
// round `rooms` values from `first_room` blocks, and the log ends at most a few hundred bytes
// before a page's end.
struct Round {
    const char* name;
    friend void PrintTo(const Round& r, std::ostream* os) { *os << r.name; }
    int runs;
    unsigned long long first_room;
    unsigned long long rooms;
    std::chrono::microseconds mailers_pause;
    const char* tracer;
};

class ZemfeedRoundOnExt2 : public ZemfeedOnExt2, public ::testing::WithParamInterface<Round> {};

TEST_P(ZemfeedRoundOnExt2, LosesAndGluesNoMailerLine) {
    const Round& round = GetParam();
    AppendedLines total;
    int exited_0 = 0;
    for (int run = 0; run < round.runs && !HasFailure(); ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // The log of the run before goes, and its blocks with it: root's share stays ample.
        dir.write("disk/mailer.log",
                  log_ending_before_a_page_end(static_cast<std::size_t>(run) * 37 % 400));
        disk->leave_room_for_users(round.first_room +
                                   static_cast<unsigned long long>(run) % round.rooms);
        dir.write("dupe.dat", kGuard);
        const std::string before = dir.read("disk/mailer.log");
        BusyMailer mailer(dir.file("disk/mailer.log"), round.mailers_pause);
        const int exit_code = run_zemfeed(true, round.tracer);
        mailer.stop();
        EXPECT_TRUE(exit_code == 0 || exit_code == 101) << exit_code;
        if (exit_code == 0) ++exited_0;
        const std::string after = dir.read("disk/mailer.log");
        expect_nothing_lost_or_glued(before, after, mailer, kExampleBlock, exit_code);
        const AppendedLines found = appended_lines(before, after, mailer, kExampleBlock);
        total.mailer_lines += found.mailer_lines;
        total.lost += found.lost;
        total.glued += found.glued;
        total.blanked += found.blanked;
    }
    EXPECT_GT(total.mailer_lines, round.runs);
    std::cout << "zemfeed on ext2, " << round.name << ", " << round.runs << " runs: " << exited_0
              << " reported, " << total.mailer_lines << " mailer lines, " << total.lost << " lost, "
              << total.glued << " glued, " << total.blanked << " torn parts blanked\n";
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, ZemfeedRoundOnExt2,
    ::testing::Values(
        // A mailer as fast as it can go, from no room for users to room to spare.
        Round{"AsTheyCome", 300, 0, 16, std::chrono::microseconds(0), ""},
        // No room for users, and the mailer's lines landing before and behind each write.
        Round{"AroundTheWrite", 32, 0, 3, std::chrono::microseconds(300), kHeldWrites},
        // Room for the block when zemfeed looks, taken by the mailer before it writes.
        Round{"BetweenTheLookAndTheWrite", 32, 5, 4, std::chrono::microseconds(100),
              kHeldRoomAndWrites}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bbs::feeder::testing
