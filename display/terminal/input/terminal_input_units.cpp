#include "display/terminal/input/terminal_input_units.h"

#include <algorithm>

namespace display::terminal::input {
namespace {

using Bytes = std::span<const std::uint8_t>;
using Scan = std::optional<InputUnit>;

constexpr std::uint8_t kBel = 0x07;
constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kTelnetSe = 240;    // end of a subnegotiation
constexpr std::uint8_t kTelnetSb = 250;    // start of a subnegotiation
constexpr std::uint8_t kTelnetWill = 251;  // WILL, WONT, DO and DONT (251 to 254) name an option
constexpr std::uint8_t kTelnetIac = 255;
constexpr int kMaxParameterValue = 65535;

bool is_parameter(std::uint8_t b) {
    return b >= 0x30 && b <= 0x3F;
}
bool is_intermediate(std::uint8_t b) {
    return b >= 0x20 && b <= 0x2F;
}
bool is_final(std::uint8_t b) {
    return b >= 0x40 && b <= 0x7E;
}
bool is_private_marker(std::uint8_t b) {
    return b >= '<' && b <= '?';
}
bool starts_string(std::uint8_t b) {
    return b == ']' || b == 'P' || b == '_' || b == 'X' || b == '^';
}

// The scan reached `position` without finding the end: at the bound the unit is a runaway one
// (of `runaway` kind) up to there; otherwise the bytes ran out and the rest is still to come.
Scan unfinished(std::size_t position, std::size_t bound, InputUnitKind runaway) {
    if (position >= bound) return InputUnit{runaway, position};
    return std::nullopt;
}

std::size_t scan_limit(Bytes bytes, std::size_t bound) {
    return std::min(bytes.size(), bound);
}

// A byte that cannot belong to the sequence breaks it off; that byte is read afresh, since it is
// more likely a key or the start of the next sequence than part of this one.
Scan scan_control_sequence(Bytes bytes, InputUnitKind kind, std::size_t bound) {
    std::size_t i = 2;
    for (; i < scan_limit(bytes, bound); ++i) {
        const std::uint8_t b = bytes[i];
        if (is_final(b)) return InputUnit{kind, i + 1};
        if (!is_parameter(b) && !is_intermediate(b)) return InputUnit{InputUnitKind::Dropped, i};
    }
    return unfinished(i, bound, InputUnitKind::RunawayControlSequence);
}

Scan scan_linux_function_key(Bytes bytes) {
    if (bytes.size() < 4) return std::nullopt;
    if (!is_final(bytes[3])) return InputUnit{InputUnitKind::Dropped, 3};
    return InputUnit{InputUnitKind::LinuxFunctionKey, 4};
}

// Strings end with BEL or ESC backslash; an ESC before anything else begins a new sequence and
// abandons the string.
Scan scan_string(Bytes bytes, std::size_t bound) {
    std::size_t i = 2;
    for (; i < scan_limit(bytes, bound); ++i) {
        if (bytes[i] == kBel) return InputUnit{InputUnitKind::String, i + 1};
        if (bytes[i] != kEsc) continue;
        if (i + 1 == bytes.size()) return std::nullopt;
        if (bytes[i + 1] == '\\') return InputUnit{InputUnitKind::String, i + 2};
        return InputUnit{InputUnitKind::Dropped, i};
    }
    return unfinished(i, bound, InputUnitKind::RunawayString);
}

Scan scan_escape(Bytes bytes, std::size_t bound) {
    if (bytes.size() < 2) return std::nullopt;
    const std::uint8_t introducer = bytes[1];
    if (introducer == '[') {
        if (bytes.size() < 3) return std::nullopt;
        if (bytes[2] == '[') return scan_linux_function_key(bytes);
        return scan_control_sequence(bytes, InputUnitKind::ControlSequence, bound);
    }
    if (introducer == 'O') return scan_control_sequence(bytes, InputUnitKind::SingleShift, bound);
    if (starts_string(introducer)) return scan_string(bytes, bound);
    return InputUnit{InputUnitKind::Byte, 1};  // the Esc key; the byte after it is read afresh
}

RunawayRest string_rest(Bytes bytes, bool after_escape) {
    if (after_escape) {
        if (bytes.front() == '\\') return {1, true};
        return {0, true, true};
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == kBel) return {i + 1, true};
        if (bytes[i] != kEsc) continue;
        if (i + 1 == bytes.size()) return {i + 1, false, false, true};
        if (bytes[i + 1] == '\\') return {i + 2, true};
        return {i + 1, true, true};
    }
    return {bytes.size(), false};
}

RunawayRest control_sequence_rest(Bytes bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t b = bytes[i];
        if (is_final(b)) return {i + 1, true};
        if (!is_parameter(b) && !is_intermediate(b)) return {i, true};
    }
    return {bytes.size(), false};
}

// IAC SB option ... IAC SE, with IAC IAC for a data byte 255 inside. IAC before any other byte
// ends the subnegotiation there.
Scan scan_subnegotiation(Bytes bytes) {
    std::size_t i = 2;
    for (; i < scan_limit(bytes, kMaxSequenceLength); ++i) {
        if (bytes[i] != kTelnetIac) continue;
        if (i + 1 == bytes.size()) return std::nullopt;
        if (bytes[i + 1] == kTelnetSe) return InputUnit{InputUnitKind::TelnetCommand, i + 2};
        if (bytes[i + 1] != kTelnetIac) return InputUnit{InputUnitKind::Dropped, i};
        ++i;
    }
    return unfinished(i, kMaxSequenceLength, InputUnitKind::Dropped);
}

Scan scan_telnet_command(Bytes bytes) {
    if (bytes.size() < 2) return std::nullopt;
    const std::uint8_t command = bytes[1];
    if (command == kTelnetIac) return InputUnit{InputUnitKind::TelnetData, 2};
    if (command >= kTelnetWill) {
        if (bytes.size() < 3) return std::nullopt;
        return InputUnit{InputUnitKind::TelnetCommand, 3};
    }
    if (command == kTelnetSb) return scan_subnegotiation(bytes);
    return InputUnit{InputUnitKind::TelnetCommand, 2};
}

void add_digit(ControlSequence& sequence, int digit) {
    int& value = sequence.parameters[sequence.parameter_count - 1];
    value = std::min(value * 10 + digit, kMaxParameterValue);
}

}  // namespace

std::optional<InputUnit> next_input_unit(std::span<const std::uint8_t> bytes, std::size_t bound) {
    if (bytes[0] == kEsc) return scan_escape(bytes, bound);
    if (bytes[0] == kTelnetIac) return scan_telnet_command(bytes);
    return InputUnit{InputUnitKind::Byte, 1};
}

RunawayRest runaway_rest(InputUnitKind kind, std::span<const std::uint8_t> bytes,
                         bool after_escape) {
    if (kind == InputUnitKind::RunawayString) return string_rest(bytes, after_escape);
    return control_sequence_rest(bytes);
}

ControlSequence parse_control_sequence(std::span<const std::uint8_t> unit) {
    ControlSequence sequence;
    sequence.final = unit.back();
    const Bytes body = unit.subspan(2, unit.size() - 3);
    bool too_many = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const std::uint8_t b = body[i];
        if (is_private_marker(b)) {
            if (i == 0) {
                sequence.private_marker = b;
            } else {
                sequence.well_formed = false;
            }
        } else if (is_intermediate(b)) {
            sequence.intermediate = b;
        } else if (sequence.intermediate != 0) {
            sequence.well_formed = false;  // parameters come before intermediates
        } else {
            if (sequence.parameter_count == 0) sequence.parameter_count = 1;
            if (b == ';' || b == ':') {
                too_many = too_many || sequence.parameter_count == ControlSequence::kMaxParameters;
                if (!too_many) ++sequence.parameter_count;
            } else if (!too_many) {
                add_digit(sequence, b - '0');
            }
        }
    }
    if (too_many) sequence.well_formed = false;
    return sequence;
}

}  // namespace display::terminal::input
