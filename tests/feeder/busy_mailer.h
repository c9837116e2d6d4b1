#pragma once
// A mailer appending lines of its own to its log, without a lock, while zemfeed runs, and the check
// that afterwards every line it wrote is there once, whole and on a line of its own.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace bbs::feeder::testing {

// Appends a line of its own every `pause` (a few hundred microseconds, or none: as fast as it can),
// each line with one write, from the moment another process opens the log until it is stopped or a
// write of its own does not go in whole (the disk is full).
class BusyMailer {
  public:
    // The mailer's own open comes before the watch, which sees only zemfeed's.
    explicit BusyMailer(const std::string& log,
                        std::chrono::microseconds pause = std::chrono::microseconds(300));
    ~BusyMailer();
    BusyMailer(const BusyMailer&) = delete;
    BusyMailer& operator=(const BusyMailer&) = delete;

    void stop();
    const std::vector<std::string>& whole_lines() const { return whole_lines_; }
    // What a write that came short stored of the mailer's last line.
    const std::string& torn() const { return torn_; }

  private:
    bool wait_for_open();
    void append_lines();

    std::chrono::microseconds pause_;
    std::atomic<bool> stopping_{false};
    int log_;
    int watch_;
    std::vector<std::string> whole_lines_;
    std::string torn_;
    std::thread thread_;
};

// What the mailer's lines and zemfeed's block became in the log.
struct AppendedLines {
    int mailer_lines = 0;  // the lines the mailer wrote whole
    int lost = 0;          // of those, missing from the log, or there more than once
    int glued = 0;         // lines that are neither the mailer's, nor the block's, nor blanks
    int block_lines = 0;   // the block's lines found
    int blanked = 0;       // lines of blanks only: the torn part of a block, written over
};

// Counts, in what was appended to the log behind `before`, the lines of the mailer and of zemfeed's
// block (`block`, its bare line break first).
AppendedLines appended_lines(const std::string& before, const std::string& after,
                             const BusyMailer& mailer, const std::string& block);

// Checks that nothing the mailer wrote was lost or glued, that the block is there whole after a run
// that exited with 0 and absent otherwise, but for at most one blanked torn part.
void expect_nothing_lost_or_glued(const std::string& before, const std::string& after,
                                  const BusyMailer& mailer, const std::string& block,
                                  int exit_code);

}  // namespace bbs::feeder::testing
