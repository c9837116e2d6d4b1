#pragma once
// The signals that concern a display on a terminal. Those that end the process without a core dump
// (SIGTERM, SIGHUP, SIGINT and the rest of terminal_stop_signals()) ask the run to end: the display
// sees the request at its next frame, ends the run, gives the terminal back and the launcher then
// ends the process by the same signal. Those that dump core (a crash, SIGQUIT, SIGXCPU, ...) put
// the terminal back from the handler itself, with bytes and settings prepared beforehand, and are
// raised again. SIGWINCH asks for a repaint. SIGPIPE is ignored: a link that goes away shows as a
// failed write. The job-control stops (SIGTSTP, SIGTTIN, SIGTTOU) ask the display to give the
// terminal back and stop the process itself (stop_by_signal); it takes the terminal again and
// paints it anew once the process is continued.
// While a TerminalSignals object lives its handlers are installed; the destructor puts back what
// was there.

#include <signal.h>
#include <termios.h>

#include <optional>
#include <string_view>

#include "display/stop_signals.h"

namespace display::terminal {

class TerminalSignals {
  public:
    TerminalSignals();
    ~TerminalSignals();
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // What a crash handler writes to output_fd and which settings it puts back on output_fd and
    // input_fd. Bytes beyond the handler's buffer are cut.
    void prepare_crash_restore(int output_fd, std::string_view bytes,
                               const std::optional<termios>& output_settings, int input_fd,
                               const std::optional<termios>& input_settings);

    // The bytes that take a picture off the screen, which a crash handler sends too while
    // pictures_shown(true) says a picture is there. Bytes beyond the handler's buffer are cut.
    void prepare_crash_picture_removal(std::string_view bytes);
    static void pictures_shown(bool shown);

    // Whether the terminal's size changed since the last call.
    static bool take_resize();
    // The job-control stop that came since the last call, if one did; 0 otherwise.
    static int take_stop();

  private:
    StopSignals stop_{terminal_stop_signals()};
};

// Ends the process by the signal that asked it to end, after everything has been put back.
[[noreturn]] void end_by_signal(int signal_number);

// Stops the process as the job-control signal would have, and returns once it is continued.
void stop_by_signal(int signal_number);

// While one lives, this process may write to its terminal and change its settings though it is
// not in the terminal's foreground (the terminal sends it no SIGTTOU for that): the terminal is
// given back from wherever the process is.
class TerminalWritesAllowed {
  public:
    TerminalWritesAllowed();
    ~TerminalWritesAllowed();
    TerminalWritesAllowed(const TerminalWritesAllowed&) = delete;
    TerminalWritesAllowed& operator=(const TerminalWritesAllowed&) = delete;

  private:
    sigset_t previous_{};
};

}  // namespace display::terminal
