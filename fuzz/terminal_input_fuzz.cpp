// Random bytes through the input side of a caller's connection (the key decoder, its telnet
// session on at the caller's first negotiation, the bounded key queue) in one read, in reads of
// random lengths and a byte at a time, with a link that takes none of the telnet answers. It must
// never crash; how the bytes are cut into reads must never change the keys, the replies or the
// telnet answers; the answers never outgrow the offer and the bytes sent; and no input makes a
// buffer grow past its bound: the sequence waiting for its end, the key queue, the unsent answers.
// Half the inputs come after the door's palette question, whose answer may be longer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/terminal/connection/connection_input.h"
#include "display/terminal/connection/unsent_bytes.h"
#include "display/terminal/input/terminal_input_units.h"
#include "display/terminal/input/terminal_replies.h"

namespace {

using display::terminal::connection::ConnectionInput;
using display::terminal::connection::KeyQueue;
using display::terminal::connection::TelnetWindow;
using display::terminal::connection::UnsentBytes;
using display::terminal::input::kMaxSequenceLength;
using display::terminal::input::longest_answer_to;
using display::terminal::input::TerminalReplies;

constexpr std::string_view kPaletteQuestion =
    "\x1b]4;0;?;1;?;2;?;3;?;4;?;5;?;6;?;7;?;8;?;9;?;10;?;11;?;12;?;13;?;14;?;15;?\x1b\\";

// WILL ECHO, WILL SUPPRESS-GO-AHEAD, DO SUPPRESS-GO-AHEAD, DO NAWS.
constexpr std::size_t kOfferBytes = 12;

struct Decoded {
    std::vector<std::uint16_t> keys;  // those the queue kept: the first ones typed
    std::uint64_t keys_typed = 0;
    TerminalReplies replies;
    std::string telnet_answers;
    std::optional<TelnetWindow> window;
    bool answers_overflowed = false;  // depends on the reads: one answer more or less per read
};

bool same_input(const Decoded& a, const Decoded& b) {
    return a.keys == b.keys && a.keys_typed == b.keys_typed && a.replies == b.replies &&
           a.telnet_answers == b.telnet_answers && a.window == b.window;
}

// The cuts come from the bytes themselves, so that a failing input repeats its failure.
std::uint32_t hash_of(std::span<const std::uint8_t> bytes) {
    std::uint32_t hash = 2166136261u;
    for (const std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 16777619u;
    return hash;
}

void check_bounds(const ConnectionInput& input, const UnsentBytes& unsent, std::size_t bound) {
    if (input.pending_bytes() > bound) std::abort();
    if (input.keys().size() > KeyQueue::kCapacity) std::abort();
    if (unsent.size() > UnsentBytes::kMaxAnswerBytes) std::abort();
}

template <typename NextLength>
Decoded decode_in_reads(std::span<const std::uint8_t> bytes, bool palette_asked,
                        NextLength next_length) {
    ConnectionInput input(display::terminal::connection::TelnetMode::Auto);
    if (palette_asked) input.allow_answers_to(kPaletteQuestion);
    const std::size_t bound =
        palette_asked ? longest_answer_to(kPaletteQuestion) : kMaxSequenceLength;
    UnsentBytes unsent;  // a link that takes nothing
    Decoded decoded;
    std::string answers;
    while (!bytes.empty()) {
        const std::size_t length = std::min(next_length(), bytes.size());
        input.take(bytes.first(length));
        answers.clear();
        input.telnet().move_answers(answers);
        decoded.telnet_answers += answers;
        if (!decoded.answers_overflowed && !unsent.add_answers(answers))
            decoded.answers_overflowed = true;
        check_bounds(input, unsent, bound);
        bytes = bytes.subspan(length);
    }
    decoded.window = input.telnet().window();
    input.flush_pending();
    if (input.has_pending()) std::abort();
    for (std::size_t i = 0; i < input.keys().size(); ++i)
        decoded.keys.push_back(input.keys()[i]);
    decoded.keys_typed = input.keys_typed();
    decoded.replies = input.replies();
    return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const bool asked = hash_of(bytes) % 2 == 0;
    const Decoded whole = decode_in_reads(bytes, asked, [size] { return size; });
    std::minstd_rand random(hash_of(bytes));
    std::uniform_int_distribution<std::size_t> short_read(1, 8);
    std::uniform_int_distribution<std::size_t> long_read(1, 300);
    const Decoded cut = decode_in_reads(
        bytes, asked, [&] { return random() % 4 == 0 ? long_read(random) : short_read(random); });
    const Decoded single = decode_in_reads(bytes, asked, [] { return std::size_t{1}; });
    if (!same_input(cut, whole) || !same_input(single, whole)) std::abort();
    if (whole.telnet_answers.size() > size + kOfferBytes) std::abort();
    return 0;
}
