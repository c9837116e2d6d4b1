#pragma once
// The input stream taken apart into its units: one key byte, an escape sequence, a string of the
// terminal's, a telnet command. Only where a unit ends is found here; what it means is decided by
// the decoder.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace display::terminal::input {

enum class InputUnitKind : std::uint8_t {
    Byte,             // one byte that is a key by itself (an Esc before a byte that begins nothing)
    ControlSequence,  // ESC [ parameters intermediates final
    SingleShift,      // ESC O parameters final
    LinuxFunctionKey,  // ESC [ [ letter: F1 to F5 of the Linux console
    String,            // ESC ] / P / _ / X / ^ ... ended by BEL or ESC backslash
    TelnetData,        // IAC IAC: a data byte 255
    Dropped,           // a telnet command, a broken sequence or one that ran too long
};

struct InputUnit {
    InputUnitKind kind;
    std::size_t length;  // bytes of the stream the unit takes
};

// Longer sequences are dropped in pieces of this length, so that what waits for an ending stays
// bounded.
inline constexpr std::size_t kMaxSequenceLength = 256;

// The unit at the start of `bytes` (not empty), or nothing when `bytes` ends before the unit can
// be told: more bytes are needed. The answer never changes with the bytes that follow the unit.
std::optional<InputUnit> next_input_unit(std::span<const std::uint8_t> bytes);

// The fields of a control sequence (ESC [ ...) or a single shift (ESC O ...).
struct ControlSequence {
    static constexpr int kMaxParameters = 16;
    std::uint8_t private_marker = 0;               // one of < = > ? before the parameters, or 0
    std::array<int, kMaxParameters> parameters{};  // an empty parameter is 0
    int parameter_count = 0;
    std::uint8_t intermediate = 0;  // the last of the bytes 0x20 to 0x2F, or 0
    std::uint8_t final = 0;
    bool well_formed = true;  // false: a marker or digit after other bytes, or too many parameters
    int parameter(int index) const { return index < parameter_count ? parameters[index] : 0; }
};

// `unit` is a whole ControlSequence or SingleShift unit.
ControlSequence parse_control_sequence(std::span<const std::uint8_t> unit);

}  // namespace display::terminal::input
