#include "display/terminal/input/terminal_input.h"

#include <algorithm>

#include "display/terminal/input/terminal_input_units.h"
#include "display/terminal/input/terminal_keys.h"
#include "display/terminal/input/terminal_replies.h"
#include "pc/key_names.h"

namespace display::terminal::input {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kTelnetData = 255;

Bytes as_bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

void TerminalInputDecoder::decode(std::span<const std::uint8_t> bytes, InputSink& sink) {
    while (!bytes.empty()) {
        if (runaway_ != InputUnitKind::Byte) {
            bytes = drop_runaway_rest(bytes);
            continue;
        }
        if (!pending_.empty()) {
            bytes = complete_pending(bytes, sink);
            continue;
        }
        const auto unit = next_input_unit(bytes, bound_);
        if (!unit) {
            keep_pending(bytes);
            return;
        }
        take_unit(*unit, bytes.first(unit->length), sink);
        bytes = bytes.subspan(unit->length);
    }
}

// The bytes join the waiting unit one at a time, so that the rest of the read is taken straight
// from `bytes` as soon as the waiting unit is complete, or its rest is dropped once it runs away.
std::span<const std::uint8_t> TerminalInputDecoder::complete_pending(
    std::span<const std::uint8_t> bytes, InputSink& sink) {
    while (!pending_.empty() && !bytes.empty() && runaway_ == InputUnitKind::Byte) {
        pending_.push_back(static_cast<char>(bytes.front()));
        bytes = bytes.subspan(1);
        while (!pending_.empty()) {
            const auto unit = next_input_unit(as_bytes(pending_), bound_);
            if (!unit) break;
            take_unit(*unit, as_bytes(pending_).first(unit->length), sink);
            pending_.erase(0, unit->length);
        }
    }
    return bytes;
}

std::span<const std::uint8_t> TerminalInputDecoder::drop_runaway_rest(
    std::span<const std::uint8_t> bytes) {
    const RunawayRest rest = runaway_rest(runaway_, bytes, runaway_after_escape_);
    runaway_after_escape_ = rest.ends_in_escape;
    if (rest.ended) runaway_ = InputUnitKind::Byte;
    // An ESC that begins something else waits for what follows it, as it would after a key.
    if (rest.escape_afresh) keep_pending(Bytes(&kEsc, 1));
    return bytes.subspan(rest.length);
}

void TerminalInputDecoder::keep_pending(std::span<const std::uint8_t> bytes) {
    // Once, so that waiting units never allocate afterwards.
    if (pending_.capacity() < bound_ + 1) pending_.reserve(bound_ + 1);
    pending_.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void TerminalInputDecoder::allow_answers_to(std::string_view questions) {
    bound_ = std::max(bound_, longest_answer_to(questions));
}

// A lone Esc is the Esc key; Esc and one introducer are Esc and that key, as Alt with a key
// sends them. A longer sequence cut off has no key to give and is dropped. The rest of a runaway
// string goes on being dropped over a pause, which may come in the middle of an answer, unless it
// stopped at an ESC: that lone Esc is the key and ends it.
void TerminalInputDecoder::flush_pending(InputSink& sink) {
    if (runaway_after_escape_) {
        runaway_after_escape_ = false;
        runaway_ = InputUnitKind::Byte;
        sink.take_key(pc::kKeyEsc);
        return;
    }
    const Bytes waiting = as_bytes(pending_);
    if (!waiting.empty() && waiting.front() == kEsc && waiting.size() <= 2) {
        sink.take_key(pc::kKeyEsc);
        if (waiting.size() == 2) take_byte(waiting[1], sink);
    }
    pending_.clear();
}

void TerminalInputDecoder::take_unit(const InputUnit& unit, std::span<const std::uint8_t> bytes,
                                     InputSink& sink) {
    if (unit.kind == InputUnitKind::Byte) {
        take_byte(bytes.front(), sink);
        return;
    }
    after_cr_ = false;
    std::optional<std::uint16_t> key;
    switch (unit.kind) {
        case InputUnitKind::ControlSequence: {
            const ControlSequence sequence = parse_control_sequence(bytes);
            key = key_of_control_sequence(sequence);
            if (!key) record_control_sequence_reply(sequence, replies_);
            break;
        }
        case InputUnitKind::SingleShift:
            key = key_of_single_shift(parse_control_sequence(bytes));
            break;
        case InputUnitKind::LinuxFunctionKey:
            key = key_of_linux_function_key(bytes.back());
            break;
        case InputUnitKind::String:
            record_string_reply(bytes, replies_);
            break;
        case InputUnitKind::TelnetData:
            key = key_of_byte(kTelnetData);
            break;
        case InputUnitKind::TelnetCommand:
            sink.take_telnet_command(bytes);
            break;
        case InputUnitKind::RunawayString:
        case InputUnitKind::RunawayControlSequence:
            runaway_ = unit.kind;
            runaway_after_escape_ = false;
            break;
        case InputUnitKind::Byte:
        case InputUnitKind::Dropped:
            break;
    }
    if (key) sink.take_key(*key);
}

// Telnet sends Enter as CR LF or CR NUL, terminals as CR or LF: each is one Enter.
void TerminalInputDecoder::take_byte(std::uint8_t byte, InputSink& sink) {
    const bool second_of_enter = after_cr_ && (byte == kLf || byte == 0);
    after_cr_ = byte == kCr;
    if (second_of_enter) return;
    if (const auto key = key_of_byte(byte)) sink.take_key(*key);
}

}  // namespace display::terminal::input
