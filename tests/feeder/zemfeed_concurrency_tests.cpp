// Several nodes of one board run zemfeed at the same time on one "dupe.dat" and one log, while
// the mailer goes on writing the log: each call is reported once, and no line is torn or lost.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "support/fault_injection.h"
#include "support/unprivileged_user.h"
#include "zemfeed_fixture.h"

namespace bbs::feeder::testing {
namespace {

using test_support::shell_quoted;

constexpr int kRounds = 200;
constexpr int kNodes = 8;

// A distinct LOGON for each round.
std::string logon_of_round(int round) {
    const int hour = round / 60 % 24;
    const int minute = round % 60;
    return {static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10), ':',
            static_cast<char>('0' + minute / 10), static_cast<char>('0' + minute % 10)};
}

constexpr std::string_view kMailerLinePrefix = "23/06 12:00:00  Mailer line ";

std::string mailer_line(long number) {
    return joined({kMailerLinePrefix, std::to_string(number), "\r\n"});
}

// The number between prefix and suffix when the line is exactly that.
std::optional<long> number_after(std::string_view line, std::string_view prefix,
                                 std::string_view suffix) {
    if (line.size() <= prefix.size() + suffix.size() || !line.starts_with(prefix) ||
        !line.ends_with(suffix))
        return std::nullopt;
    const std::string_view digits =
        line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return std::stol(std::string(digits));
}

struct ReportLine {
    std::string logon;
    std::string text;  // after ":RA "
};

// "DD/MM HH:MM:RA " and the text of a report line.
std::optional<ReportLine> report_of(std::string_view line) {
    constexpr std::string_view kShape = "00/00 00:00:RA ";
    if (line.size() < kShape.size()) return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if (kShape[i] == '0' ? !digit : line[i] != kShape[i]) return std::nullopt;
    }
    return ReportLine{std::string(line.substr(6, 5)), std::string(line.substr(kShape.size()))};
}

bool is_fixed_report_text(std::string_view text) {
    for (std::string_view fixed : {"Zembran reports BBS call", "  Incoming call: CONNECT 28800",
                                   "Remote caller detected", "System: Bristol,"}) {
        if (text == fixed) return true;
    }
    return false;
}

// Writes its own lines to the log, each in one append, until told to stop, as the mailer does.
class StandInMailer {
  public:
    explicit StandInMailer(const std::string& log)
        : fd_(::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC)),
          writer_([this] { write_lines(); }) {}
    ~StandInMailer() { stop(); }

    long stop() {
        stopping_ = true;
        if (writer_.joinable()) writer_.join();
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return written_;
    }

  private:
    void write_lines() {
        while (!stopping_) {
            const std::string line = mailer_line(written_);
            if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return;
            ++written_;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    int fd_;
    std::atomic<bool> stopping_ = false;
    long written_ = 0;
    std::thread writer_;
};

// The nodes of one round, started together; true when every one ended with exit code 0.
bool run_nodes_at_once(const TempDir& dir) {
    const std::string asan_options = sanitizer_options();
    const std::string command = joined(
        {"cd ", shell_quoted(dir.path().string()), " && pids= && node=0 && while [ $node -lt ",
         std::to_string(kNodes), " ]; do env ASAN_OPTIONS=", shell_quoted(asan_options), " ",
         shell_quoted(kZemfeed), " </dev/null >/dev/null & pids=\"$pids $!\"; node=$((node + 1)); ",
         "done; failed=0; for pid in $pids; do wait $pid || failed=1; done; exit $failed"});
    return std::system(command.c_str()) == 0;
}

class ZemfeedConcurrency : public ZemfeedDirectory {};

TEST_F(ZemfeedConcurrency, NodesRunningAtOnceReportEachCallOnceBesideTheMailer) {
    set_up({});
    long mailer_lines = 0;
    int failed_rounds = 0;
    {
        StandInMailer mailer(dir.file("mailer.log"));
        for (int round = 0; round < kRounds; ++round) {
            dir.append("LASTCALL.BBS",
                       record_bytes(Call{.name = joined({"Caller ", std::to_string(round)}),
                                         .logon = logon_of_round(round)}));
            if (!run_nodes_at_once(dir)) ++failed_rounds;
        }
        mailer_lines = mailer.stop();
    }
    EXPECT_EQ(failed_rounds, 0);

    // Every line is whole: one of the mailer's, an empty one before a block, or a report line.
    std::map<int, int> reports;  // round, times reported
    long next_mailer_line = 0;
    int torn = 0;
    std::string log = dir.read("mailer.log").substr(kMailerLog.size());
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line, '\n');) {
        ASSERT_FALSE(line.empty()) << "every line ends with CR LF";
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        if (const auto number = number_after(line, kMailerLinePrefix, "")) {
            EXPECT_EQ(*number, next_mailer_line) << "mailer lines in order, none lost";
            ++next_mailer_line;
        } else if (const auto report = report_of(line)) {
            if (const auto round = number_after(report->text, "SysOp: Caller ", ",")) {
                EXPECT_EQ(report->logon, logon_of_round(static_cast<int>(*round)));
                ++reports[static_cast<int>(*round)];
            } else if (!is_fixed_report_text(report->text)) {
                ++torn;
                ADD_FAILURE() << "torn line: " << line;
            }
        } else if (!line.empty()) {
            ++torn;
            ADD_FAILURE() << "torn line: " << line;
        }
    }
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(next_mailer_line, mailer_lines);
    for (int round = 0; round < kRounds; ++round)
        EXPECT_EQ(reports[round], 1) << "call of round " << round;
    EXPECT_EQ(dir.read("dupe.dat"), logon_of_round(kRounds - 1) + "\r\n");
}

// A run held up between its steps, while it reads the last-caller file, as a busy machine may hold
// it; meanwhile a newer call comes in and another node runs. The other node waits for the first
// run, so the calls reach the log in the order the BBS wrote them, the guard keeps the newer one,
// and no later run reports a call again.
TEST_F(ZemfeedConcurrency, ARunHeldUpWhileReadingTheRecordsKeepsTheCallsInOrder) {
    set_up({Call{}}, "11:11\r\n");
    TempDir aside;
    const std::string held = aside.file("held");
    RunOutcome first;
    std::thread first_node([&] {
        first =
            run({.wrapper = test_support::slow_first_read(dir.file("LASTCALL.BBS"), 1500, held)});
    });
    for (int wait = 0; wait < 2000 && !aside.exists("held"); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    dir.append("LASTCALL.BBS", record_bytes(Call{.logon = "19:05"}));
    const RunOutcome second = run();
    first_node.join();
    ASSERT_TRUE(aside.exists("held")) << "the first run was held up";
    EXPECT_EQ(first.exit_code, 0);
    EXPECT_EQ(second.exit_code, 0);

    EXPECT_EQ(run().exit_code, 0);
    EXPECT_EQ(dir.read("mailer.log"),
              kMailerLog + kExampleBlock + example_block_with_logon("19:05"));
    EXPECT_EQ(dir.read("dupe.dat"), "19:05\r\n");
}

TEST_F(ZemfeedConcurrency, AFileSystemWithoutLocksStillReports) {
    set_up({Call{}}, "11:11\r\n");
    const RunOutcome outcome = run({.wrapper = test_support::no_file_locks()});
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.console, "1\r\n\r\n");
    EXPECT_EQ(dir.read("mailer.log"), kMailerLog + kExampleBlock);
    EXPECT_EQ(dir.read("dupe.dat"), "18:46\r\n");
}

}  // namespace
}  // namespace bbs::feeder::testing
