#pragma once
// display/terminal/input/: what a terminal sends, as keys and answers.
//
// Bytes from a terminal or a caller's connection, taken apart into PC keys and the terminal's
// answers to the display's questions. Escape sequences of keys become the PC's extended keys; a
// telnet command that reaches the program is never a key, and goes to whoever keeps the telnet
// session of the connection; the bytes of an answer are never keys. A
// sequence cut between two reads is completed by the next; a lone Esc is a key once the caller has
// sent nothing more for a moment (the caller of decode says when, with flush_pending). A sequence
// longer than its bound (which the questions asked may raise) is dropped whole, up to its end,
// without being kept.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/terminal/input/terminal_input_units.h"
#include "display/terminal/input/terminal_replies.h"

namespace display::terminal::input {

// Where the decoder puts what it takes apart: each key, and each whole telnet command (IAC and
// what follows, IAC IAC excepted), which is never a key.
class InputSink {
  public:
    virtual void take_key(std::uint16_t key) = 0;
    virtual void take_telnet_command(std::span<const std::uint8_t> command) = 0;

  protected:
    ~InputSink() = default;
};

class TerminalInputDecoder {
  public:
    // Takes the next bytes; keys (scan code high, character low, as the BIOS buffers them) and
    // telnet commands go to `sink`, answers into replies().
    void decode(std::span<const std::uint8_t> bytes, InputSink& sink);
    // Nothing more came for a moment: a sequence begun but not finished (a lone Esc) is taken as
    // the keys it stands for.
    void flush_pending(InputSink& sink);
    bool has_pending() const { return !pending_.empty() || runaway_after_escape_; }
    // The bytes of the unit waiting for its end: never more than the bound on answers.
    std::size_t pending_bytes() const { return pending_.size(); }
    const TerminalReplies& replies() const { return replies_; }
    // The terminal is asked `questions`: the bound on a sequence becomes as long as their answers
    // may be, when that is longer.
    void allow_answers_to(std::string_view questions);

  private:
    std::span<const std::uint8_t> complete_pending(std::span<const std::uint8_t> bytes,
                                                   InputSink& sink);
    std::span<const std::uint8_t> drop_runaway_rest(std::span<const std::uint8_t> bytes);
    void keep_pending(std::span<const std::uint8_t> bytes);
    void take_unit(const InputUnit& unit, std::span<const std::uint8_t> bytes, InputSink& sink);
    void take_byte(std::uint8_t byte, InputSink& sink);

    std::string pending_;    // the start of a unit whose end has not come yet
    bool after_cr_ = false;  // the last unit was a CR, whose LF or NUL is no second Enter
    std::size_t bound_ = kMaxSequenceLength;
    // The kind of runaway unit whose rest is being dropped (Byte for none), and whether the bytes
    // dropped last ended with an ESC.
    InputUnitKind runaway_ = InputUnitKind::Byte;
    bool runaway_after_escape_ = false;
    TerminalReplies replies_;
};

}  // namespace display::terminal::input
