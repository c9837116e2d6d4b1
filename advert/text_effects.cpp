#include "advert/text_effects.h"

#include <string_view>

#include "pc/machine.h"

namespace advert {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr std::size_t kRowBytes = kColumns * 2;

constexpr bool is_screen_row(int row) {
    return row >= 1 && row <= kRows;
}

bool in_retrace(pc::Machine& pc) {
    return (pc.read_port(pc::ports::kInputStatus1) & pc::ports::kVerticalRetraceBit) != 0;
}

}  // namespace

void wait_retrace(pc::Machine& pc) {
    while (in_retrace(pc)) {
    }
    while (!in_retrace(pc)) {
    }
}

void shift_row_left(pc::Machine& pc, int row) {
    if (!is_screen_row(row)) return;
    auto memory = pc.text_memory();
    const std::size_t base = static_cast<std::size_t>(row - 1) * kRowBytes;
    for (std::size_t cell = 1; cell < kColumns; ++cell) {
        memory[base + (cell - 1) * 2] = memory[base + cell * 2];
    }
}

void shift_row_right(pc::Machine& pc, int row) {
    if (!is_screen_row(row)) return;
    auto memory = pc.text_memory();
    const std::size_t attributes = static_cast<std::size_t>(row - 1) * kRowBytes + 1;
    for (std::size_t cell = kColumns - 1; cell >= 1; --cell) {
        memory[attributes + cell * 2] = memory[attributes + (cell - 1) * 2];
    }
}

void sparkle(pc::Machine& pc, TextConsole& console, RandomSource& random) {
    set_text_colour(console, static_cast<std::uint8_t>(random_below(random, 10)));
    const char character = static_cast<char>(random_below(random, 200) + 32);
    write_text(pc, console, std::string_view(&character, 1));
}

}  // namespace advert
