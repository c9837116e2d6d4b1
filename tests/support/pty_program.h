#pragma once
// A program run on a pseudo-terminal of a given size, as a terminal emulator runs one: the test
// holds the master side, reads what the program writes and types to it.

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace test_support {

class PtyProgram {
  public:
    // Starts `program` with the environment's variables changed as given (an empty value unsets
    // one), in directory `dir`, on a new terminal of columns x rows.
    PtyProgram(const std::string& program, const std::map<std::string, std::string>& environment,
               const std::string& dir, int columns, int rows);
    ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    // What the program has written since the last read, waiting up to `wait` for the first byte;
    // at most max_bytes.
    std::string read(std::chrono::milliseconds wait, std::size_t max_bytes = 1 << 20);
    void type(std::string_view bytes);
    // Bytes the program has written that the test has not read yet.
    std::size_t unread() const;
    // The exit status as waitpid gives it, once the program has ended within `wait`.
    std::optional<int> wait_for_exit(std::chrono::milliseconds wait);
    // The processor time the program used, once it has ended.
    const rusage& usage() const { return usage_; }
    void signal(int signal_number) const;
    void resize(int columns, int rows) const;
    // The master side, for the terminal settings the program left.
    int master() const { return master_; }
    // The settings the terminal had when the program started on it.
    const termios& settings_at_start() const { return settings_at_start_; }
    // The process, for what the system reports about it while it runs.
    pid_t pid() const { return pid_; }

  private:
    int master_ = -1;
    pid_t pid_ = -1;
    termios settings_at_start_{};
    std::optional<int> status_;
    rusage usage_{};
};

}  // namespace test_support
