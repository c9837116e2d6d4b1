// Arbitrary bytes through the .vga snapshot reader, against a plain reading of the layout: the
// bytes are taken exactly when the mode is 0x03 or 0x13, the size is the header and that mode's
// memory, and every DAC value fits in 6 bits. A snapshot taken is the machine's state as the file
// holds it (mode, cursor, DAC, the memory of its mode), so writing that state again gives the same
// bytes. Reading the bytes as a file must give what decoding them gives.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "display/pictures/snapshot.h"
#include "memory_file.h"

namespace {

using display::pictures::kSnapshotHeaderBytes;
using display::pictures::Snapshot;
using pc::VideoMode;
using pc::VisibleState;

bool plainly_a_snapshot(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return false;
    std::size_t memory = 0;
    if (bytes[0] == 0x03) {
        memory = pc::kTextMemoryBytes;
    } else if (bytes[0] == 0x13) {
        memory = pc::kGraphicsMemoryBytes;
    } else {
        return false;
    }
    if (bytes.size() != kSnapshotHeaderBytes + memory) return false;
    const auto dac = bytes.subspan(3, 3 * pc::kDacEntries);
    return std::ranges::all_of(dac, [](std::uint8_t value) { return value <= 63; });
}

// What the snapshot says of the machine. Held in one place across inputs: the state is 68 kB. The
// memory of the other mode keeps what earlier inputs left, as a snapshot holds only its mode's.
const VisibleState& state_of(const Snapshot& snapshot) {
    static const auto state = std::make_unique<VisibleState>();
    state->mode = snapshot.mode;
    state->cursor_column = snapshot.cursor_column;
    state->cursor_row = snapshot.cursor_row;
    state->dac = snapshot.dac;
    const bool text = snapshot.mode == VideoMode::Text80x25;
    const std::size_t expected = text ? state->text.size() : state->graphics.size();
    if (snapshot.memory.size() != expected) std::abort();
    std::ranges::copy(snapshot.memory, text ? state->text.begin() : state->graphics.begin());
    return *state;
}

bool same(const std::optional<Snapshot>& a, const std::optional<Snapshot>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    const auto dac_equal = [](const pc::DacColour& x, const pc::DacColour& y) {
        return x.red == y.red && x.green == y.green && x.blue == y.blue;
    };
    return a->mode == b->mode && a->cursor_column == b->cursor_column &&
           a->cursor_row == b->cursor_row && a->memory == b->memory &&
           std::ranges::equal(a->dac, b->dac, dac_equal);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::optional<Snapshot> snapshot = display::pictures::decode_snapshot(bytes);
    if (snapshot.has_value() != plainly_a_snapshot(bytes)) std::abort();
    if (snapshot &&
        !std::ranges::equal(display::pictures::encode_snapshot(state_of(*snapshot)), bytes))
        std::abort();

    static fuzz::MemoryFile memory;
    memory.hold(bytes);
    if (!same(display::pictures::read_snapshot(memory.path()), snapshot)) std::abort();
    return 0;
}
