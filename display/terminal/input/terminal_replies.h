#pragma once
// The terminal's answers to the display's questions, noted in TerminalReplies as they arrive.

#include <cstdint>
#include <span>

#include "display/terminal/input/terminal_input.h"
#include "display/terminal/input/terminal_input_units.h"

namespace display::terminal::input {

// A control sequence that is no key: device attributes, a mode report, a cursor position or a
// window size. Others leave `replies` as it was.
void record_control_sequence_reply(const ControlSequence& sequence, TerminalReplies& replies);

// A whole String unit (ESC, introducer, text, terminator): the kitty graphics answer is noted,
// others are passed over.
void record_string_reply(std::span<const std::uint8_t> unit, TerminalReplies& replies);

}  // namespace display::terminal::input
