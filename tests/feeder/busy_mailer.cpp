#include "busy_mailer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace bbs::feeder::testing {

BusyMailer::BusyMailer(const std::string& log, std::chrono::microseconds pause)
    : pause_(pause),
      log_(::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC)),
      watch_(::inotify_init1(IN_CLOEXEC)) {
    if (watch_ >= 0) ::inotify_add_watch(watch_, log.c_str(), IN_OPEN);
    thread_ = std::thread([this] { append_lines(); });
}

BusyMailer::~BusyMailer() {
    stop();
    if (watch_ >= 0) ::close(watch_);
    if (log_ >= 0) ::close(log_);
}

void BusyMailer::stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
}

// True once another process opened the log; false when stopped first.
bool BusyMailer::wait_for_open() {
    char events[4096];
    while (!stopping_) {
        pollfd ready{watch_, POLLIN, 0};
        if (::poll(&ready, 1, 1) == 1) return ::read(watch_, events, sizeof events) > 0;
    }
    return false;
}

void BusyMailer::append_lines() {
    if (log_ < 0 || watch_ < 0 || !wait_for_open()) return;
    static std::atomic<int> numbers{0};
    while (!stopping_) {
        const std::string line =
            "23/06 12:00:00  Mailer line " + std::to_string(numbers++) + " of its own";
        const std::string bytes = line + "\r\n";
        const ssize_t written = ::write(log_, bytes.data(), bytes.size());
        if (written == static_cast<ssize_t>(bytes.size())) {
            whole_lines_.push_back(line);
        } else {
            if (written > 0) torn_ = bytes.substr(0, static_cast<std::size_t>(written));
            break;
        }
        if (pause_.count() > 0) std::this_thread::sleep_for(pause_);
    }
}

namespace {

// The lines of the text as the log's readers take them, each without its line end: a line ends at a
// CR, and an LF right after it belongs to the line end. The last line may have none.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\r', start)) != std::string::npos;) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (start < text.size() && text[start] == '\n') ++start;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

bool only_blanks(const std::string& line) {
    return !line.empty() && line.find_first_not_of(' ') == std::string::npos;
}

// Whether the line is what a write that came short stored of the mailer's last line (which may end
// in its CR), followed by whatever came behind it.
bool is_torn_line_of(const std::string& line, const std::string& torn) {
    const std::string text = torn.substr(0, torn.find('\r'));
    return !text.empty() && line.starts_with(text);
}

}  // namespace

AppendedLines appended_lines(const std::string& before, const std::string& after,
                             const BusyMailer& mailer, const std::string& block) {
    AppendedLines found;
    const std::vector<std::string> block_lines = lines_of(block.substr(2));
    std::map<std::string, int> mailer_lines;
    for (const std::string& line : mailer.whole_lines())
        mailer_lines[line] = 0;
    found.mailer_lines = static_cast<int>(mailer_lines.size());
    const std::string appended = after.size() >= before.size() ? after.substr(before.size()) : "";
    for (const std::string& line : lines_of(appended)) {
        if (auto mailers = mailer_lines.find(line); mailers != mailer_lines.end()) {
            ++mailers->second;
        } else if (std::find(block_lines.begin(), block_lines.end(), line) != block_lines.end()) {
            ++found.block_lines;
        } else if (only_blanks(line)) {
            ++found.blanked;
        } else if (!line.empty() && !is_torn_line_of(line, mailer.torn())) {
            ++found.glued;
            ADD_FAILURE() << "a line glued or torn: \"" << line << "\"";
        }
    }
    for (const auto& [line, seen] : mailer_lines) {
        if (seen != 1) ++found.lost;
        EXPECT_EQ(seen, 1) << "the mailer's line \"" << line << "\"";
    }
    return found;
}

void expect_nothing_lost_or_glued(const std::string& before, const std::string& after,
                                  const BusyMailer& mailer, const std::string& block,
                                  int exit_code) {
    ASSERT_EQ(after.substr(0, before.size()), before);
    const AppendedLines found = appended_lines(before, after, mailer, block);
    EXPECT_EQ(found.lost, 0);
    EXPECT_EQ(found.glued, 0);
    EXPECT_EQ(found.block_lines, exit_code == 0 ? 5 : 0) << "exit code " << exit_code;
    EXPECT_LE(found.blanked, exit_code == 0 ? 0 : 1) << "exit code " << exit_code;
}

}  // namespace bbs::feeder::testing
