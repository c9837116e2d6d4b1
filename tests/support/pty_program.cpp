#include "pty_program.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "support/child_environment.h"

namespace test_support {

namespace {

// What a terminal just opened is set to: read off a pseudo-terminal of its own, since the
// program's may already be changed by the time the test looks at it.
termios new_terminal_settings() {
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    termios settings{};
    const int read = tcgetattr(slave, &settings);
    close(slave);
    close(master);
    if (read != 0) throw std::runtime_error("tcgetattr failed");
    return settings;
}

}  // namespace

PtyProgram::PtyProgram(const std::string& program,
                       const std::map<std::string, std::string>& environment,
                       const std::string& dir, int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    settings_at_start_ = new_terminal_settings();
    pid_ = forkpty(&master_, nullptr, &settings_at_start_, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
        change_environment(environment);
        if (chdir(dir.c_str()) != 0) _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

PtyProgram::~PtyProgram() {
    if (!status_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) close(master_);
}

std::string PtyProgram::read(std::chrono::milliseconds wait, std::size_t max_bytes) {
    std::string bytes;
    pollfd in{master_, POLLIN, 0};
    int timeout = static_cast<int>(wait.count());
    char buffer[4096];
    while (bytes.size() < max_bytes && poll(&in, 1, timeout) > 0) {
        const std::size_t want = std::min(sizeof buffer, max_bytes - bytes.size());
        const ssize_t got = ::read(master_, buffer, want);
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        // Only the first byte is waited for; after that the loop takes what is already there and
        // stops when poll finds nothing.
        timeout = 0;
    }
    return bytes;
}

void PtyProgram::type(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(master_, bytes.data(), bytes.size());
        if (wrote <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

std::size_t PtyProgram::unread() const {
    int count = 0;
    if (ioctl(master_, FIONREAD, &count) != 0) return 0;
    return static_cast<std::size_t>(count);
}

std::optional<int> PtyProgram::wait_for_exit(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!status_) {
        int status = 0;
        // WNOHANG makes this a check rather than a wait. A process can be reaped only once, so the
        // status is stored for later calls, and the same call fills in the processor time.
        if (wait4(pid_, &status, WNOHANG, &usage_) == pid_) {
            status_ = status;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

void PtyProgram::signal(int signal_number) const {
    kill(pid_, signal_number);
}

void PtyProgram::resize(int columns, int rows) const {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    // The kernel sends SIGWINCH to the terminal's foreground process group when the size changes.
    ioctl(master_, TIOCSWINSZ, &size);
}

}  // namespace test_support
