#pragma once
// display/terminal/input/: what a terminal sends, as keys and answers.
//
// Bytes from a terminal or a caller's connection, taken apart into PC keys and the terminal's
// answers to the display's questions. Escape sequences of keys become the PC's extended keys; a
// telnet command that reaches the program is never a key, and goes to the telnet session, which
// answers it when the door is the telnet end; the bytes of an answer are never keys. A
// sequence cut between two reads is completed by the next; a lone Esc is a key once the caller has
// sent nothing more for a moment (the caller of decode says when, with flush_pending).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "display/terminal/input/telnet_session.h"

namespace display::terminal::input {

struct InputUnit;

// The answers the display asks for when it starts.
struct TerminalReplies {
    bool primary_attributes = false;           // CSI ? Ps ; ... c arrived
    bool sixel = false;                        // attribute 4 among them
    bool cterm = false;                        // CSI < ... c: a CTerm (SyncTERM) terminal
    std::optional<bool> left_right_margins{};  // DECRPM answer for mode 69: CSI ? 69 ; Ps $ y
    bool kitty_graphics = false;               // ESC _ G ... ; OK ESC \ to a kitty graphics query
    int cell_width_px = 0;                     // CSI 6 ; height ; width t
    int cell_height_px = 0;
    int window_width_px = 0;  // CSI 4 ; height ; width t
    int window_height_px = 0;
    std::optional<std::pair<int, int>> cursor_report{};         // CSI row ; column R: the last one
    std::optional<std::pair<int, int>> first_cursor_report{};   // and the first one
    std::optional<std::pair<int, int>> second_cursor_report{};  // and the second one
    int cursor_reports = 0;       // how many cursor position reports have come
    bool palette_answer = false;  // OSC 4 ; n ; rgb:... answers: the terminal keeps a palette
    // The colours of the first 16 palette entries, by ANSI index, that the answers gave: bit n of
    // palette_known says entry n came.
    std::array<std::uint32_t, 16> palette{};  // 0xRRGGBB
    std::uint16_t palette_known = 0;
    friend bool operator==(const TerminalReplies&, const TerminalReplies&) = default;
};

class TerminalInputDecoder {
  public:
    // Takes the next bytes; keys go to `keys` (scan code high, character low, as the BIOS buffers
    // them), answers into replies().
    void decode(std::span<const std::uint8_t> bytes, std::vector<std::uint16_t>& keys);
    // Nothing more came for a moment: a sequence begun but not finished (a lone Esc) is taken as
    // the keys it stands for.
    void flush_pending(std::vector<std::uint16_t>& keys);
    bool has_pending() const { return !pending_.empty(); }
    const TerminalReplies& replies() const { return replies_; }
    TelnetSession& telnet() { return telnet_; }
    const TelnetSession& telnet() const { return telnet_; }

  private:
    std::span<const std::uint8_t> complete_pending(std::span<const std::uint8_t> bytes,
                                                   std::vector<std::uint16_t>& keys);
    void keep_pending(std::span<const std::uint8_t> bytes);
    void take_unit(const InputUnit& unit, std::span<const std::uint8_t> bytes,
                   std::vector<std::uint16_t>& keys);
    void take_byte(std::uint8_t byte, std::vector<std::uint16_t>& keys);

    std::string pending_;    // the start of a unit whose end has not come yet
    bool after_cr_ = false;  // the last unit was a CR, whose LF or NUL is no second Enter
    TerminalReplies replies_;
    TelnetSession telnet_;
};

}  // namespace display::terminal::input
