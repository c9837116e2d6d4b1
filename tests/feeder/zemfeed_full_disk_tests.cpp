// zemfeed on a disk that fills up while it appends: the write of the block comes short before it
// fails. At every amount of room left, from none to one byte short of the block, the run stops
// with error 101 and leaves the log and "dupe.dat" as they were; once there is room, the next run
// appends the block once and whole.

#include <gtest/gtest.h>

#include <mutex>
#include <numeric>
#include <string>
#include <vector>

#include "nearly_full_disk.h"
#include "support/system_call_faults.h"
#include "zemfeed_fixture.h"

namespace bbs::feeder::testing {
namespace {

struct Outcome {
    std::size_t room = 0;
    int failed_exit_code = -1;
    bool log_as_it_was = false;
    std::string guard_after_failure;
    int exit_code = -1;
    bool appended_once = false;
    std::string guard;
};

Outcome run_with_room(std::size_t room) {
    TempDir dir;
    dir.write("zemfeed.ctl", dos_lines({"LASTCALL.BBS", "disk/mailer.log"}));
    dir.write("dupe.dat", "11:11\r\n");
    dir.write("LASTCALL.BBS", record_bytes(Call{}));
    NearlyFullDisk disk(dir, "disk", kMailerLog, room);
    const std::string before = dir.read("disk/mailer.log");

    Outcome outcome;
    outcome.room = room;
    outcome.failed_exit_code = run_program(kZemfeed, dir, {.wrapper = disk.wrapper()}).exit_code;
    outcome.log_as_it_was = dir.read("disk/mailer.log") == before;
    outcome.guard_after_failure = dir.read("dupe.dat");
    disk.free_room();
    outcome.exit_code = run_program(kZemfeed, dir).exit_code;
    outcome.appended_once = dir.read("disk/mailer.log") == before + kExampleBlock;
    outcome.guard = dir.read("dupe.dat");
    return outcome;
}

TEST(ZemfeedFullDisk, AnAppendThatComesShortLeavesTheLogAsItWas) {
    std::vector<std::size_t> rooms(kExampleBlock.size());
    std::iota(rooms.begin(), rooms.end(), 0);
    std::vector<Outcome> outcomes;
    std::mutex outcomes_lock;
    test_support::in_parallel(rooms, [&](std::size_t room) {
        Outcome outcome = run_with_room(room);
        const std::lock_guard hold(outcomes_lock);
        outcomes.push_back(std::move(outcome));
    });
    for (const Outcome& outcome : outcomes) {
        SCOPED_TRACE("room for " + std::to_string(outcome.room) + " bytes");
        EXPECT_EQ(outcome.failed_exit_code, 101);
        EXPECT_TRUE(outcome.log_as_it_was);
        EXPECT_EQ(outcome.guard_after_failure, "11:11\r\n");
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_TRUE(outcome.appended_once);
        EXPECT_EQ(outcome.guard, "18:46\r\n");
    }
}

TEST(ZemfeedFullDisk, RoomForTheWholeBlockIsEnough) {
    TempDir dir;
    dir.write("zemfeed.ctl", dos_lines({"LASTCALL.BBS", "disk/mailer.log"}));
    dir.write("dupe.dat", "11:11\r\n");
    dir.write("LASTCALL.BBS", record_bytes(Call{}));
    NearlyFullDisk disk(dir, "disk", kMailerLog, kExampleBlock.size());
    const std::string before = dir.read("disk/mailer.log");
    EXPECT_EQ(run_program(kZemfeed, dir, {.wrapper = disk.wrapper()}).exit_code, 0);
    EXPECT_EQ(dir.read("disk/mailer.log"), before + kExampleBlock);
}

}  // namespace
}  // namespace bbs::feeder::testing
