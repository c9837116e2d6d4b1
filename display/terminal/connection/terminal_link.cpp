#include "display/terminal/connection/terminal_link.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace display::terminal::connection {
namespace {

bool failed_for_good(int error) {
    return error != EAGAIN && error != EWOULDBLOCK && error != EINTR;
}

int milliseconds_since(std::chrono::steady_clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count());
}

LinkKind link_kind_of(int fd) {
    if (isatty(fd)) return LinkKind::Terminal;
    struct stat status {};
    if (fstat(fd, &status) != 0) return LinkKind::Other;
    if (S_ISSOCK(status.st_mode)) return LinkKind::Socket;
    if (S_ISFIFO(status.st_mode)) return LinkKind::Pipe;
    if (S_ISREG(status.st_mode)) return LinkKind::File;
    return LinkKind::Other;
}

}  // namespace

TerminalLink::TerminalLink(int input_fd, int output_fd, bool raw_input)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      write_fd_(output_fd),
      input_kind_(link_kind_of(input_fd)),
      output_kind_(link_kind_of(output_fd)) {
    // A terminal or pipe shares its open file with the shell that started us, so O_NONBLOCK goes on
    // a second opening of it, where it cannot outlive the run. A socket is written with
    // MSG_DONTWAIT instead, and a plain file never makes a writer wait for long.
    if (output_kind_ == LinkKind::Terminal || output_kind_ == LinkKind::Pipe) {
        const std::string path = "/proc/self/fd/" + std::to_string(output_fd);
        const int reopened = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (reopened >= 0) {
            write_fd_ = reopened;
            own_write_fd_ = true;
        } else if (const int flags = fcntl(output_fd, F_GETFL); flags >= 0) {
            saved_output_flags_ = flags;
            fcntl(output_fd, F_SETFL, flags | O_NONBLOCK);
        }
    }
    // Both terminals' settings are kept before either is changed: they may be the same terminal.
    termios output_settings{};
    if (output_kind_ == LinkKind::Terminal && tcgetattr(output_fd, &output_settings) == 0)
        saved_output_settings_ = output_settings;
    termios input_settings{};
    if (raw_input && input_kind_ == LinkKind::Terminal && tcgetattr(input_fd, &input_settings) == 0)
        saved_settings_ = input_settings;
    make_raw();
}

void TerminalLink::make_raw() {
    if (saved_settings_) {
        termios settings = *saved_settings_;
        cfmakeraw(&settings);
        settings.c_cc[VMIN] = 0;  // a read returns at once with what has arrived
        settings.c_cc[VTIME] = 0;
        if (suspend_key_stops_) {
            // Only the suspend key signals: Ctrl-C and Ctrl-\ stay keys for the program.
            settings.c_lflag |= ISIG;
            settings.c_cc[VINTR] = _POSIX_VDISABLE;
            settings.c_cc[VQUIT] = _POSIX_VDISABLE;
            settings.c_cc[VSUSP] = saved_settings_->c_cc[VSUSP];
        }
        tcsetattr(input_fd_, TCSANOW, &settings);
    }
    termios output_settings{};
    if (saved_output_settings_ && tcgetattr(output_fd_, &output_settings) == 0) {
        output_settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(output_fd_, TCSANOW, &output_settings);
    }
}

void TerminalLink::let_suspend_key_stop() {
    if (!saved_settings_ || suspend_key_stops_) return;
    suspend_key_stops_ = true;
    make_raw();
}

void TerminalLink::give_back() {
    if (saved_output_settings_) tcsetattr(output_fd_, TCSADRAIN, &*saved_output_settings_);
    if (saved_settings_) tcsetattr(input_fd_, TCSADRAIN, &*saved_settings_);
}

void TerminalLink::take_again() {
    make_raw();
}

bool TerminalLink::in_foreground() const {
    for (const int fd : {output_fd_, input_fd_}) {
        if (!isatty(fd)) continue;
        const pid_t foreground = tcgetpgrp(fd);
        return foreground < 0 || foreground == getpgrp();
    }
    return true;
}

TerminalLink::~TerminalLink() {
    give_back();
    if (saved_output_flags_) fcntl(output_fd_, F_SETFL, *saved_output_flags_);
    if (own_write_fd_) close(write_fd_);
}

std::optional<TerminalSize> TerminalLink::size() const {
    for (const int fd : {output_fd_, input_fd_}) {
        winsize window{};
        if (ioctl(fd, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 && window.ws_row > 0)
            return TerminalSize{window.ws_col, window.ws_row};
    }
    return std::nullopt;
}

std::optional<TerminalSize> TerminalLink::cell_pixels() const {
    for (const int fd : {output_fd_, input_fd_}) {
        winsize window{};
        if (ioctl(fd, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 && window.ws_row > 0 &&
            window.ws_xpixel > 0 && window.ws_ypixel > 0) {
            return TerminalSize{window.ws_xpixel / window.ws_col, window.ws_ypixel / window.ws_row};
        }
    }
    return std::nullopt;
}

std::size_t TerminalLink::queued_output() const {
    int queued = 0;
    switch (output_kind_) {
        case LinkKind::Terminal:
            if (ioctl(write_fd_, TIOCOUTQ, &queued) != 0) return 0;
            break;
        case LinkKind::Socket:
            if (ioctl(write_fd_, SIOCOUTQ, &queued) != 0) return 0;
            break;
        case LinkKind::Pipe:
            if (ioctl(write_fd_, FIONREAD, &queued) != 0) return 0;
            break;
        case LinkKind::File:
        case LinkKind::Other:
            return 0;
    }
    return queued > 0 ? static_cast<std::size_t>(queued) : 0;
}

TerminalLink::Written TerminalLink::write_some(std::string_view bytes) {
    Written written;
    while (written.bytes < bytes.size()) {
        const char* data = bytes.data() + written.bytes;
        const std::size_t size = bytes.size() - written.bytes;
        const ssize_t result = output_kind_ == LinkKind::Socket
                                   ? send(write_fd_, data, size, MSG_DONTWAIT | MSG_NOSIGNAL)
                                   : write(write_fd_, data, size);
        if (result > 0) {
            written.bytes += static_cast<std::size_t>(result);
            continue;
        }
        if (result < 0 && errno == EINTR) continue;
        written.failed = result == 0 || failed_for_good(errno);
        break;
    }
    return written;
}

bool TerminalLink::write_all(std::string_view bytes, int timeout_ms) {
    const auto start = std::chrono::steady_clock::now();
    while (!bytes.empty()) {
        const Written written = write_some(bytes);
        if (written.failed) return false;
        bytes.remove_prefix(written.bytes);
        if (bytes.empty()) break;
        const int left_ms = timeout_ms < 0 ? -1 : timeout_ms - milliseconds_since(start);
        if (timeout_ms >= 0 && left_ms <= 0) return false;
        pollfd out{write_fd_, POLLOUT, 0};
        poll(&out, 1, left_ms);
    }
    return true;
}

bool TerminalLink::wait_for_input(int timeout_ms) {
    if (input_closed_) return false;
    pollfd in{input_fd_, POLLIN, 0};
    return poll(&in, 1, timeout_ms) > 0;
}

std::size_t TerminalLink::read_some(std::span<std::uint8_t> buffer) {
    if (input_closed_ || buffer.empty()) return 0;
    pollfd in{input_fd_, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0) return 0;
    const ssize_t result = read(input_fd_, buffer.data(), buffer.size());
    if (result > 0) return static_cast<std::size_t>(result);
    // A terminal in raw mode reads 0 when nothing is there, unless it has hung up; elsewhere 0 is
    // the end of the input.
    const bool hung_up = (in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    if (result == 0 && (hung_up || input_kind_ != LinkKind::Terminal)) input_closed_ = true;
    if (result < 0 && failed_for_good(errno)) input_closed_ = true;
    return 0;
}

}  // namespace display::terminal::connection
