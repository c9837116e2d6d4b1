#include "display/terminal/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>

namespace display::terminal {
namespace {

volatile std::sig_atomic_t resized = 0;

// Everything the crash handler needs, filled before any crash can come.
struct CrashRestore {
    int output_fd = -1;
    std::array<char, 256> bytes{};
    std::size_t size = 0;
    bool has_output_settings = false;
    termios output_settings{};
    int input_fd = -1;
    bool has_input_settings = false;
    termios input_settings{};
};
CrashRestore crash_restore;

struct SavedActions {
    struct sigaction crash[kCoreDumpSignals.size()];
    struct sigaction resize;
    struct sigaction pipe;
};
SavedActions saved;

void on_resize(int) {
    resized = 1;
}

void on_crash(int signal_number) {
    if (crash_restore.output_fd >= 0 && crash_restore.size > 0) {
        const ssize_t ignored =
            write(crash_restore.output_fd, crash_restore.bytes.data(), crash_restore.size);
        (void)ignored;
    }
    if (crash_restore.has_output_settings)
        tcsetattr(crash_restore.output_fd, TCSANOW, &crash_restore.output_settings);
    if (crash_restore.has_input_settings)
        tcsetattr(crash_restore.input_fd, TCSANOW, &crash_restore.input_settings);
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

void install(int signal_number, void (*handler)(int), struct sigaction* old, int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal_number, &action, old);
}

}  // namespace

TerminalSignals::TerminalSignals() {
    resized = 0;
    for (std::size_t i = 0; i < kCoreDumpSignals.size(); ++i)
        install(kCoreDumpSignals[i], on_crash, &saved.crash[i], SA_RESETHAND | SA_NODEFER);
    install(SIGWINCH, on_resize, &saved.resize, SA_RESTART);
    install(SIGPIPE, SIG_IGN, &saved.pipe, 0);
}

TerminalSignals::~TerminalSignals() {
    for (std::size_t i = 0; i < kCoreDumpSignals.size(); ++i)
        sigaction(kCoreDumpSignals[i], &saved.crash[i], nullptr);
    sigaction(SIGWINCH, &saved.resize, nullptr);
    sigaction(SIGPIPE, &saved.pipe, nullptr);
    crash_restore = CrashRestore{};
}

void TerminalSignals::prepare_crash_restore(int output_fd, std::string_view bytes,
                                            const std::optional<termios>& output_settings,
                                            int input_fd,
                                            const std::optional<termios>& input_settings) {
    CrashRestore restore;
    restore.output_fd = output_fd;
    restore.size = std::min(bytes.size(), restore.bytes.size());
    std::memcpy(restore.bytes.data(), bytes.data(), restore.size);
    restore.has_output_settings = output_settings.has_value();
    if (output_settings) restore.output_settings = *output_settings;
    restore.input_fd = input_fd;
    restore.has_input_settings = input_settings.has_value();
    if (input_settings) restore.input_settings = *input_settings;
    crash_restore = restore;
}

bool TerminalSignals::take_resize() {
    if (resized == 0) return false;
    resized = 0;
    return true;
}

void end_by_signal(int signal_number) {
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
    _exit(128 + signal_number);
}

}  // namespace display::terminal
