// zemfeed appends its block while the mailer appends lines of its own to the same log, without a
// lock, on a nearly full disk and under a limit on the size of the files zemfeed writes. Each of
// zemfeed's writes is held up a little before and after it is made (strace), so that the mailer's
// lines land right between zemfeed's look at the log and its append, and between the append and
// whatever follows it. Whatever room is left, every line the mailer wrote stays whole and on a line
// of its own, and the block is in the log whole or not at all (a part torn off by the mailer taking
// the room meanwhile stays as a line of blanks).

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "busy_mailer.h"
#include "nearly_full_disk.h"
#include "support/fault_injection.h"
#include "zemfeed_fixture.h"

namespace bbs::feeder::testing {
namespace {

// Every write of the program is held up before and after it is made, in microseconds.
constexpr const char* kHeldWrites =
    "strace -f -qq -o /dev/null -e trace=write -e inject=write:delay_enter=3000:delay_exit=3000 ";

struct Disk {
    const char* name;
    friend void PrintTo(const Disk& d, std::ostream* os) { *os << d.name; }
    bool size_limit;  // the room is a limit on the size of the files zemfeed writes
};

class ZemfeedBesideABusyMailer : public ::testing::TestWithParam<Disk> {};

TEST_P(ZemfeedBesideABusyMailer, LosesAndGluesNoLineAtAnyRoomLeft) {
    // While zemfeed's write is held up, the mailer appends a few hundred bytes: the rooms reach
    // from none past the block and what the mailer adds meanwhile, so that some block crosses the
    // end of the room with the mailer's lines before it.
    std::vector<std::size_t> rooms;
    for (std::size_t room = 0; room <= 1500; room += 30)
        rooms.push_back(room);
    for (const std::size_t room : rooms) {
        SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
        TempDir dir;
        dir.write("zemfeed.ctl", dos_lines({"LASTCALL.BBS", "disk/mailer.log"}));
        dir.write("dupe.dat", "11:11\r\n");
        dir.write("LASTCALL.BBS", record_bytes(Call{}));
        std::string wrapper;
        std::optional<NearlyFullDisk> disk;
        if (GetParam().size_limit) {
            std::filesystem::create_directory(dir.path() / "disk");
            dir.write("disk/mailer.log", kMailerLog);
            wrapper = test_support::file_size_limit(kMailerLog.size() + room);
        } else {
            disk.emplace(dir, "disk", kMailerLog, room);
            wrapper = disk->wrapper();
        }
        const std::string before = dir.read("disk/mailer.log");
        BusyMailer mailer(dir.file("disk/mailer.log"));
        const int exit_code =
            run_program(kZemfeed, dir,
                        {.wrapper = test_support::without_leak_checks() + wrapper + kHeldWrites})
                .exit_code;
        mailer.stop();
        EXPECT_TRUE(exit_code == 0 || exit_code == 101) << exit_code;
        expect_nothing_lost_or_glued(before, dir.read("disk/mailer.log"), mailer, kExampleBlock,
                                     exit_code);
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, ZemfeedBesideABusyMailer,
                         ::testing::Values(Disk{"NearlyFull", false}, Disk{"SizeLimit", true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bbs::feeder::testing
