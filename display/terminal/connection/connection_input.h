#pragma once
// What a caller's connection brings in, taken apart: keys into a bounded queue, the terminal's
// answers to the display's questions, and telnet commands for the telnet session. Nothing here
// grows with what the caller sends: the queue drops the keys that overflow it, a sequence waiting
// for its end is bounded, and the telnet answers are taken away after every read.

#include <cstdint>
#include <span>
#include <string_view>

#include "display/terminal/connection/key_queue.h"
#include "display/terminal/connection/telnet_session.h"
#include "display/terminal/input/terminal_input.h"

namespace display::terminal::connection {

class ConnectionInput final : private input::InputSink {
  public:
    explicit ConnectionInput(TelnetMode mode = TelnetMode::Off) : telnet_(mode) {}

    void take(std::span<const std::uint8_t> bytes) { decoder_.decode(bytes, *this); }
    // Nothing more came for a moment: a lone Esc is the Esc key.
    void flush_pending() { decoder_.flush_pending(*this); }
    bool has_pending() const { return decoder_.has_pending(); }
    std::size_t pending_bytes() const { return decoder_.pending_bytes(); }

    const input::TerminalReplies& replies() const { return decoder_.replies(); }
    // The terminal is asked `questions`: their answers, however long, are taken whole.
    void allow_answers_to(std::string_view questions) { decoder_.allow_answers_to(questions); }
    TelnetSession& telnet() { return telnet_; }
    const TelnetSession& telnet() const { return telnet_; }
    KeyQueue& keys() { return keys_; }
    const KeyQueue& keys() const { return keys_; }
    // Every key the caller has typed, those the queue dropped included.
    std::uint64_t keys_typed() const { return keys_typed_; }

  private:
    void take_key(std::uint16_t key) override {
        ++keys_typed_;
        keys_.push(key);  // a full queue drops the key
    }
    void take_telnet_command(std::span<const std::uint8_t> command) override {
        telnet_.take_command(command);
    }

    input::TerminalInputDecoder decoder_;
    TelnetSession telnet_;
    KeyQueue keys_;
    std::uint64_t keys_typed_ = 0;
};

}  // namespace display::terminal::connection
