#include "display/terminal/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>

namespace display::terminal {
namespace {

volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t stop_signal = 0;
volatile std::sig_atomic_t pictures_on_screen = 0;

// The job-control stops, which the display carries out itself.
constexpr std::array kJobStopSignals = {SIGTSTP, SIGTTIN, SIGTTOU};

// Everything the crash handler needs, filled before any crash can come.
struct CrashRestore {
    int output_fd = -1;
    std::array<char, 512> bytes{};
    std::size_t size = 0;
    std::array<char, 64> picture_removal{};
    std::size_t picture_removal_size = 0;
    bool has_output_settings = false;
    termios output_settings{};
    int input_fd = -1;
    bool has_input_settings = false;
    termios input_settings{};
};
CrashRestore crash_restore;

struct SavedActions {
    struct sigaction crash[kCoreDumpSignals.size()];
    struct sigaction job_stop[kJobStopSignals.size()];
    struct sigaction resize;
    struct sigaction pipe;
};
SavedActions saved;

void on_resize(int) {
    resized = 1;
}

// No SA_RESTART: a write or a change of settings that the terminal answers with SIGTTOU, as it
// does while the process is in the background, returns at once instead of being tried again,
// which would bring the signal again.
void on_job_stop(int signal_number) {
    stop_signal = signal_number;
}

void on_crash(int signal_number) {
    if (crash_restore.output_fd >= 0 && pictures_on_screen != 0) {
        const ssize_t ignored = write(crash_restore.output_fd, crash_restore.picture_removal.data(),
                                      crash_restore.picture_removal_size);
        (void)ignored;
    }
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
    stop_signal = 0;
    pictures_on_screen = 0;
    for (std::size_t i = 0; i < kCoreDumpSignals.size(); ++i)
        install(kCoreDumpSignals[i], on_crash, &saved.crash[i], SA_RESETHAND | SA_NODEFER);
    for (std::size_t i = 0; i < kJobStopSignals.size(); ++i)
        install(kJobStopSignals[i], on_job_stop, &saved.job_stop[i], 0);
    install(SIGWINCH, on_resize, &saved.resize, SA_RESTART);
    install(SIGPIPE, SIG_IGN, &saved.pipe, 0);
}

TerminalSignals::~TerminalSignals() {
    for (std::size_t i = 0; i < kCoreDumpSignals.size(); ++i)
        sigaction(kCoreDumpSignals[i], &saved.crash[i], nullptr);
    for (std::size_t i = 0; i < kJobStopSignals.size(); ++i)
        sigaction(kJobStopSignals[i], &saved.job_stop[i], nullptr);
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
    restore.picture_removal = crash_restore.picture_removal;
    restore.picture_removal_size = crash_restore.picture_removal_size;
    crash_restore = restore;
}

void TerminalSignals::prepare_crash_picture_removal(std::string_view bytes) {
    crash_restore.picture_removal_size = 0;
    const std::size_t size = std::min(bytes.size(), crash_restore.picture_removal.size());
    std::copy_n(bytes.begin(), size, crash_restore.picture_removal.begin());
    crash_restore.picture_removal_size = size;
}

void TerminalSignals::pictures_shown(bool shown) {
    pictures_on_screen = shown ? 1 : 0;
}

int TerminalSignals::take_stop() {
    const int signal_number = stop_signal;
    stop_signal = 0;
    return signal_number;
}

bool TerminalSignals::take_resize() {
    if (resized == 0) return false;
    resized = 0;
    return true;
}

void stop_by_signal(int signal_number) {
    struct sigaction ours {};
    install(signal_number, SIG_DFL, &ours, 0);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigset_t previous;
    sigprocmask(SIG_UNBLOCK, &just_this, &previous);
    raise(signal_number);  // the process stops here until it is continued
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    sigaction(signal_number, &ours, nullptr);
}

TerminalWritesAllowed::TerminalWritesAllowed() {
    sigset_t terminal_stops;
    sigemptyset(&terminal_stops);
    sigaddset(&terminal_stops, SIGTTOU);
    sigprocmask(SIG_BLOCK, &terminal_stops, &previous_);
}

// A blocked SIGTTOU is one the terminal does not send: none is waiting when it is unblocked.
TerminalWritesAllowed::~TerminalWritesAllowed() {
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void end_by_signal(int signal_number) {
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
    _exit(128 + signal_number);
}

}  // namespace display::terminal
