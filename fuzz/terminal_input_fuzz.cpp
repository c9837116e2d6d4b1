// Random bytes through the terminal input decoder: in one read, in reads of random lengths and a
// byte at a time. It must never crash, and how the bytes are cut into reads must never change the
// keys or the replies.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <span>
#include <vector>

#include "display/terminal/input/terminal_input.h"

namespace {

using display::terminal::input::TerminalInputDecoder;
using display::terminal::input::TerminalReplies;

struct Decoded {
    std::vector<std::uint16_t> keys;
    TerminalReplies replies;
    friend bool operator==(const Decoded&, const Decoded&) = default;
};

// The cuts come from the bytes themselves, so that a failing input repeats its failure.
std::uint32_t hash_of(std::span<const std::uint8_t> bytes) {
    std::uint32_t hash = 2166136261u;
    for (const std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 16777619u;
    return hash;
}

template <typename NextLength>
Decoded decode_in_reads(std::span<const std::uint8_t> bytes, NextLength next_length) {
    TerminalInputDecoder decoder;
    Decoded decoded;
    while (!bytes.empty()) {
        const std::size_t length = std::min(next_length(), bytes.size());
        decoder.decode(bytes.first(length), decoded.keys);
        bytes = bytes.subspan(length);
    }
    decoder.flush_pending(decoded.keys);
    if (decoder.has_pending()) std::abort();
    decoded.replies = decoder.replies();
    return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const Decoded whole = decode_in_reads(bytes, [size] { return size; });
    std::minstd_rand random(hash_of(bytes));
    std::uniform_int_distribution<std::size_t> short_read(1, 8);
    std::uniform_int_distribution<std::size_t> long_read(1, 300);
    const Decoded cut = decode_in_reads(
        bytes, [&] { return random() % 4 == 0 ? long_read(random) : short_read(random); });
    const Decoded single = decode_in_reads(bytes, [] { return std::size_t{1}; });
    if (!(cut == whole) || !(single == whole)) std::abort();
    return 0;
}
