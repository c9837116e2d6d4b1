#pragma once
// The caller's connection, one object for the display to talk to: it owns the link (standard input
// and output), the telnet session, the key decoder, the keys typed and not yet given to the
// program, and the bytes the link has not taken yet. Its face is "send", "keys waiting", "busy"
// and the terminal's answers; what goes out is decided by the display.
//
// Everything it keeps is bounded, whatever the caller sends: keys beyond a small queue are dropped,
// unsent telnet answers past their bound make the link a lost one, and each look at the input
// reads at most a bounded amount, so that a flood neither grows memory nor stops the machine.
// Frames are paced: where the terminal answers cursor position requests, a frame ends with one
// and the link is busy until the terminal has answered it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "display/terminal/connection/connection_input.h"
#include "display/terminal/connection/terminal_link.h"
#include "display/terminal/connection/unsent_bytes.h"
#include "pc/keyboard.h"

namespace display::terminal::connection {

class TerminalConnection {
  public:
    // raw_input as for TerminalLink.
    TerminalConnection(int input_fd, int output_fd, bool raw_input);

    const TerminalLink& link() const { return link_; }
    TerminalLink& link() { return link_; }
    void set_telnet_mode(TelnetMode mode) { input_.telnet().set_mode(mode); }
    // A caller from whom no key has come for this long is let go; 0 waits for ever.
    void set_idle_limit_us(std::uint64_t limit_us) { idle_limit_us_ = limit_us; }
    // A caller whose time on the BBS runs out at this machine time is let go (the drop file's time
    // left); unset, never.
    void set_time_up_at_us(std::uint64_t at_us) { time_up_at_us_ = at_us; }

    // --- The terminal's answers.
    const input::TerminalReplies& replies() const { return input_.replies(); }
    // Sends the telnet answers due and then `questions`, waiting up to timeout_ms; false if the
    // link did not take them.
    bool ask(std::string_view questions, int timeout_ms);
    // Reads what the terminal sends until `answered` holds, the input ends or timeout_ms have
    // passed; telnet answers go out at once.
    void read_answers_until(int timeout_ms, const std::function<bool()>& answered);
    // From now on each frame asks for the cursor position (see ask_for_answer), and the link is
    // busy until the terminal has answered.
    void pace_by_answers();
    // Appends the cursor position request to a frame, where frames are paced by answers.
    void ask_for_answer(std::string& frame, std::uint64_t now_us);
    // Waits up to timeout_ms for the answer to the last frame, which would otherwise land at the
    // shell's prompt as typing once the program has ended.
    void wait_for_last_answer(int timeout_ms);
    // The answers still awaited are given up: frames go on as if they had come.
    void forget_answers_awaited();

    // --- Keys waiting.
    // Reads what has come without waiting: keys into the queue, answers noted, telnet commands
    // answered. A failure is a lost link: the input ended (where it is no terminal), the caller
    // has read none of the telnet answers up to their bound, or it typed nothing for the idle
    // limit. now_us is the machine's time.
    [[nodiscard]] bbs::MessageResult<> take_input(std::uint64_t now_us);
    bool keys_waiting() const { return !input_.keys().empty(); }
    // How many keys wait, and the dropping of those typed after a count was taken.
    std::size_t keys_waiting_count() const { return input_.keys().size(); }
    void drop_keys_after(std::size_t count) { input_.keys().keep_first(count); }
    // The keys waiting go to the program, in the order typed.
    void deliver_keys(pc::Keyboard& keyboard) { input_.keys().deliver(keyboard); }

    // --- Send.
    // Sends what the link takes now and keeps the rest, after whatever still waits; as telnet data
    // where the session is on. A failure is a lost link.
    [[nodiscard]] bbs::MessageResult<> send(std::string_view bytes);
    // Sends everything, as telnet data where the session is on, with what still waits before it,
    // waiting up to timeout_ms (no limit when negative); false if the link did not take it all.
    bool send_all(std::string_view bytes, int timeout_ms);
    // Sends everything, waiting as long as it takes: for a repeatable run, whose every frame
    // counts. A failure is a lost link.
    [[nodiscard]] bbs::MessageResult<> send_waiting(std::string_view bytes);
    // Sends what still waits, as much as the link takes now.
    [[nodiscard]] bbs::MessageResult<> send_unsent();

    // --- Busy.
    // True while bytes wait, the answer to the last frame is awaited, or the link holds more of
    // earlier output than the last frame's size. Call after send_unsent.
    bool busy(std::uint64_t now_us);

    // The terminal's size: as the kernel knows it, else as the caller's telnet client reported it,
    // else 80 x 25. take_window_change says whether the telnet client has reported a new one.
    TerminalSize size() const;
    // The size where the kernel or the telnet client says it; unknown otherwise.
    std::optional<TerminalSize> reported_size() const;
    bool take_window_change() { return input_.telnet().take_window_change(); }

    // A failure that lets the caller go while the link still works: the time is up (checked by
    // take_input and check_time_left), or the caller typed nothing for the idle limit.
    [[nodiscard]] bbs::MessageResult<> check_time_left(std::uint64_t now_us);

    // Whether a failure has said the link is lost, so that the end does not report it again.
    bool lost() const { return lost_; }
    // Why the caller was let go, where the link still carries a line to say so; empty otherwise.
    // Plain ASCII, the same in code page 437 and UTF-8.
    std::string_view parting_line() const { return parting_line_; }

  private:
    bbs::MessageResult<> lose(std::string what);
    bbs::MessageResult<> let_go(std::string what, std::string parting_line);
    std::string_view as_link_data(std::string_view bytes);
    bbs::MessageResult<> send_telnet_answers();
    bool answer_awaited() const;

    TerminalLink link_;
    ConnectionInput input_;
    UnsentBytes unsent_;
    std::string link_data_;  // a frame as telnet data, kept from frame to frame
    std::string answers_;    // telnet answers on their way out, kept from read to read
    std::array<std::uint8_t, 4096> read_buffer_{};
    std::size_t last_send_size_ = 0;
    // Pacing by the terminal's answers.
    bool ask_for_answers_ = false;
    int answers_asked_ = 0;
    std::uint64_t asked_at_us_ = 0;
    // When the caller last typed, in machine time, and how many keys it had typed then.
    std::uint64_t last_key_us_ = 0;
    std::uint64_t keys_seen_ = 0;
    std::uint64_t last_input_us_ = 0;
    std::uint64_t idle_limit_us_ = 0;
    std::optional<std::uint64_t> time_up_at_us_;
    bool lost_ = false;
    std::string parting_line_;
};

}  // namespace display::terminal::connection
