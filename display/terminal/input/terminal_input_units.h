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
    TelnetCommand,     // IAC and a command: a negotiation, a whole subnegotiation, or one byte
    Dropped,           // a broken sequence, or a subnegotiation that ran too long
    // The start of a string or control sequence that ran past its bound: dropped, and so is the
    // rest of it up to its end, however long, so that none of it is ever typed.
    RunawayString,
    RunawayControlSequence,
};

struct InputUnit {
    InputUnitKind kind;
    std::size_t length;  // bytes of the stream the unit takes
};

// The bound on a sequence, unless a question asked allows a longer answer: what waits for an
// ending stays bounded.
inline constexpr std::size_t kMaxSequenceLength = 256;

// The unit at the start of `bytes` (not empty), or nothing when `bytes` ends before the unit can
// be told: more bytes are needed. The answer never changes with the bytes that follow the unit. A
// unit longer than `bound` bytes is a runaway one, of `bound` bytes.
std::optional<InputUnit> next_input_unit(std::span<const std::uint8_t> bytes,
                                         std::size_t bound = kMaxSequenceLength);

// How much of `bytes` the rest of a runaway unit takes. A string ends after BEL or ESC backslash,
// or at an ESC that begins anything else, which is then read afresh; after_escape says that the
// bytes before ended with an ESC, which may be the start of ESC backslash. A control sequence ends
// after its final byte, or before a byte that cannot belong to it.
struct RunawayRest {
    std::size_t length;           // the bytes taken, an ESC to be read afresh included
    bool ended;                   // the unit's end was among them
    bool escape_afresh = false;   // it ended at an ESC that begins something else
    bool ends_in_escape = false;  // not ended: the bytes end with an ESC that may begin its end
};
RunawayRest runaway_rest(InputUnitKind kind, std::span<const std::uint8_t> bytes,
                         bool after_escape);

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
