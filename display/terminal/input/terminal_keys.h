#pragma once
// The PC key words for what terminals send: single bytes, and the escape sequences of the cursor,
// editing and function keys in their xterm, VT, Linux console and ANSI-BBS forms.

#include <cstdint>
#include <optional>

#include "display/terminal/input/terminal_input_units.h"

namespace display::terminal::input {

// The key a byte typed on its own stands for. Nothing for NUL, which telnet sends as a no-op.
std::optional<std::uint16_t> key_of_byte(std::uint8_t byte);

// The key of a control sequence (ESC [ ...) or single shift (ESC O ...); a modifier parameter is
// passed over (Ctrl-Up is Up). Nothing for sequences of no key, the terminal's answers among them.
std::optional<std::uint16_t> key_of_control_sequence(const ControlSequence& sequence);
std::optional<std::uint16_t> key_of_single_shift(const ControlSequence& sequence);

// ESC [ [ A to ESC [ [ E.
std::optional<std::uint16_t> key_of_linux_function_key(std::uint8_t letter);

}  // namespace display::terminal::input
