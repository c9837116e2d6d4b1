// zemfeed appends its block while the mailer appends lines of its own to the same log, without a
// lock, on a nearly full disk and under a limit on the size of the files zemfeed writes. Each of
// zemfeed's writes is held up a little before and after it is made (strace), so that the mailer's
// lines land right between zemfeed's look at the log and its append, and between the append and
// whatever follows it. Whatever room is left, every line the mailer wrote stays whole and on a line
// of its own, and the block is in the log whole or not at all.

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "nearly_full_disk.h"
#include "support/fault_injection.h"
#include "zemfeed_fixture.h"

namespace bbs::feeder::testing {
namespace {

// Every write of the program is held up before and after it is made, in microseconds.
constexpr const char* kHeldWrites =
    "strace -f -qq -o /dev/null -e trace=write -e inject=write:delay_enter=3000:delay_exit=3000 ";

// A mailer appending a line of its own every few hundred microseconds, each line with one write,
// from the moment zemfeed opens the log until it is stopped or a write of its own does not go in
// whole (the disk is full).
class BusyMailer {
  public:
    // The mailer's own open comes before the watch, which sees only zemfeed's.
    explicit BusyMailer(const std::string& log)
        : log_(::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC)),
          watch_(::inotify_init1(IN_CLOEXEC)) {
        if (watch_ >= 0) ::inotify_add_watch(watch_, log.c_str(), IN_OPEN);
        thread_ = std::thread([this] { append_lines(); });
    }
    ~BusyMailer() {
        stop();
        if (watch_ >= 0) ::close(watch_);
        if (log_ >= 0) ::close(log_);
    }
    BusyMailer(const BusyMailer&) = delete;
    BusyMailer& operator=(const BusyMailer&) = delete;

    void stop() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }
    const std::vector<std::string>& whole_lines() const { return whole_lines_; }
    // What a write that came short stored of the mailer's last line.
    const std::string& torn() const { return torn_; }

  private:
    // True once another process opened the log; false when stopped first.
    bool wait_for_open() {
        char events[4096];
        while (!stopping_) {
            pollfd ready{watch_, POLLIN, 0};
            if (::poll(&ready, 1, 1) == 1) return ::read(watch_, events, sizeof events) > 0;
        }
        return false;
    }

    void append_lines() {
        if (log_ < 0 || watch_ < 0 || !wait_for_open()) return;
        for (int number = 0; !stopping_; ++number) {
            const std::string line =
                "23/06 12:00:00  Mailer line " + std::to_string(number) + " of its own";
            const std::string bytes = line + "\r\n";
            const ssize_t written = ::write(log_, bytes.data(), bytes.size());
            if (written == static_cast<ssize_t>(bytes.size())) {
                whole_lines_.push_back(line);
            } else {
                if (written > 0) torn_ = bytes.substr(0, static_cast<std::size_t>(written));
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }

    std::atomic<bool> stopping_{false};
    int log_;
    int watch_;
    std::vector<std::string> whole_lines_;
    std::string torn_;
    std::thread thread_;
};

// The lines of the text, each without its line break; the last one may have none.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Checks what the mailer and zemfeed appended to the log behind `before`.
void expect_nothing_lost_or_glued(const std::string& before, const std::string& after,
                                  const BusyMailer& mailer, int exit_code) {
    ASSERT_EQ(after.substr(0, before.size()), before);
    const std::vector<std::string> block = lines_of(kExampleBlock.substr(2));
    std::map<std::string, int> mailer_lines;
    for (const std::string& line : mailer.whole_lines())
        mailer_lines[line] = 0;
    int block_lines = 0;
    for (const std::string& line : lines_of(after.substr(before.size()))) {
        if (auto found = mailer_lines.find(line); found != mailer_lines.end()) {
            ++found->second;
        } else if (std::find(block.begin(), block.end(), line) != block.end()) {
            ++block_lines;
        } else if (!line.empty() && (mailer.torn().empty() || !line.starts_with(mailer.torn()))) {
            ADD_FAILURE() << "a line glued or torn: \"" << line << "\"";
        }
    }
    for (const auto& [line, seen] : mailer_lines)
        EXPECT_EQ(seen, 1) << "the mailer's line \"" << line << "\"";
    EXPECT_EQ(block_lines, exit_code == 0 ? 5 : 0) << "exit code " << exit_code;
}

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
        expect_nothing_lost_or_glued(before, dir.read("disk/mailer.log"), mailer, exit_code);
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, ZemfeedBesideABusyMailer,
                         ::testing::Values(Disk{"NearlyFull", false}, Disk{"SizeLimit", true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bbs::feeder::testing
