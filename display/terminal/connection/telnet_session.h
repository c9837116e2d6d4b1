#pragma once
// The telnet end of a caller's connection, for when the advert itself is what the caller's telnet
// client reached (served by socat, inetd or a socket unit) rather than a BBS that speaks telnet.
// Once on, it offers to echo and to suppress go-ahead and asks the client to suppress go-ahead and
// to tell its window size: the client then sends each key as it is typed and shows nothing
// itself. The caller's commands are answered so that no option is ever acknowledged twice, and
// output goes out as telnet data: bytes 255 doubled, CR as CR NUL.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace display::terminal::connection {

// The caller's window in cells, as its telnet client reports it.
struct TelnetWindow {
    int columns = 0;
    int rows = 0;
    friend bool operator==(const TelnetWindow&, const TelnetWindow&) = default;
};

enum class TelnetMode : std::uint8_t {
    Off,   // telnet commands are passed over and never answered
    Auto,  // on once the caller sends a telnet negotiation (WILL, WONT, DO, DONT or SB)
    On,    // on from the start: the door is the telnet end
};

class TelnetSession {
  public:
    explicit TelnetSession(TelnetMode mode = TelnetMode::Off);

    // Off turns into On or Auto as the launcher decides; On queues the offer at once.
    void set_mode(TelnetMode mode);
    bool active() const { return active_; }

    // A whole telnet command from the caller (IAC and what follows, IAC IAC excepted): noted, and
    // the answer, if one is due, queued. Other commands than WILL, WONT, DO, DONT and SB are
    // passed over and start nothing.
    void take_command(std::span<const std::uint8_t> command);

    // What is queued for the caller, appended to `out`; the queue is then empty.
    bool has_answers() const { return !answers_.empty(); }
    void move_answers(std::string& out);

    // The caller's window size from its last NAWS report, and whether it changed since the last
    // call of take_window_change.
    std::optional<TelnetWindow> window() const { return window_; }
    bool take_window_change();

    // Appends `bytes` to `out` as telnet data: each 255 twice, and each CR followed by NUL, the
    // form of a bare carriage return (a CR alone may be taken as the start of a line end).
    static void append_as_data(std::string_view bytes, std::string& out);

  private:
    enum class OptionState : std::uint8_t { Off, Requested, On };
    struct Option {
        std::uint8_t code;
        OptionState ours = OptionState::Off;    // WILL / WONT: done at this end
        OptionState theirs = OptionState::Off;  // DO / DONT: done at the caller's end
    };

    void start();
    void answer(std::uint8_t verb, std::uint8_t option);
    void take_negotiation(std::uint8_t verb, std::uint8_t option);
    void take_subnegotiation(std::span<const std::uint8_t> command);
    Option* option(std::uint8_t code);

    TelnetMode mode_;
    bool active_ = false;
    // The options this end does (echo, suppress go-ahead) and asks of the caller (suppress
    // go-ahead, window size); every other one is refused.
    std::array<Option, 3> options_;
    std::string answers_;
    std::optional<TelnetWindow> window_;
    bool window_changed_ = false;
};

}  // namespace display::terminal::connection
