#pragma once
// The display's link to the person: standard input and output, which are a terminal, a caller's
// connection (a socket or a pseudo-terminal when the BBS runs the advert as a door) or a pipe.
// Output never waits: a write takes what the link takes now, and the display asks how much earlier
// output is still waiting to be sent before it sends more. Input is read without waiting. A
// terminal on input is put into raw mode, and everything changed is put back by the destructor.

#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace display::terminal::connection {

enum class LinkKind : std::uint8_t { Terminal, Socket, Pipe, File, Other };

struct TerminalSize {
    int columns = 0;
    int rows = 0;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

class TerminalLink {
  public:
    // raw_input: put a terminal on input into raw mode (keys arrive one by one, unseen, and Ctrl-C
    // is a key). A terminal on output always sends the bytes as written: no CR is added to a LF.
    TerminalLink(int input_fd, int output_fd, bool raw_input);
    ~TerminalLink();
    TerminalLink(const TerminalLink&) = delete;
    TerminalLink& operator=(const TerminalLink&) = delete;

    LinkKind output_kind() const { return output_kind_; }
    LinkKind input_kind() const { return input_kind_; }
    // The terminal's size, where output or input is a terminal that says; and the size of its
    // cells in pixels, where it tells the kernel.
    std::optional<TerminalSize> size() const;
    std::optional<TerminalSize> cell_pixels() const;

    // Bytes written earlier that the link has not sent on yet: the terminal's output queue, a
    // socket's unsent bytes, a pipe's unread bytes. 0 where the link cannot tell.
    std::size_t queued_output() const;

    struct Written {
        std::size_t bytes = 0;  // taken by the link now
        bool failed = false;    // the link is gone (the caller hung up, the reader went away)
    };
    Written write_some(std::string_view bytes);
    // Writes everything, waiting for the link up to timeout_ms in all (no limit when negative);
    // false if it could not.
    bool write_all(std::string_view bytes, int timeout_ms);

    // Waits up to timeout_ms for input; true when some has arrived.
    bool wait_for_input(int timeout_ms);
    // What has arrived, without waiting; 0 bytes when nothing has.
    std::size_t read_some(std::span<std::uint8_t> buffer);
    bool input_closed() const { return input_closed_; }

    // On a person's own terminal in raw mode: its suspend key (Ctrl-Z) stops the program as in
    // every full-screen program, where it would otherwise be a key like any other.
    void let_suspend_key_stop();

    // Gives the terminal its settings back, as the destructor does, while the process stops;
    // take_again() makes it raw again once it goes on.
    void give_back();
    void take_again();
    // Whether the process may use its terminal now: it is in the terminal's foreground, or the
    // link is no terminal.
    bool in_foreground() const;

    // For restoring from a signal handler: the terminal settings to put back (nothing when input is
    // not a terminal in raw mode).
    int input_fd() const { return input_fd_; }
    int output_fd() const { return write_fd_; }
    const std::optional<termios>& saved_input_settings() const { return saved_settings_; }
    const std::optional<termios>& saved_output_settings() const { return saved_output_settings_; }

  private:
    void make_raw();

    int input_fd_;
    int output_fd_;
    int write_fd_;  // output_fd_, or a second non-blocking opening of the same file
    bool own_write_fd_ = false;
    std::optional<int> saved_output_flags_;  // when O_NONBLOCK had to be set on output_fd_ itself
    LinkKind input_kind_;
    LinkKind output_kind_;
    std::optional<termios> saved_settings_;
    std::optional<termios> saved_output_settings_;
    bool input_closed_ = false;
    bool suspend_key_stops_ = false;
};

}  // namespace display::terminal::connection
