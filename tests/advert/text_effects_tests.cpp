// The text-mode effects: the retrace wait on port 3DA, the two row shifts in text memory and the
// random sparkle through the console.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "advert/text_effects.h"
#include "advert_machine.h"
#include "pc/vga_timing.h"

namespace advert {
namespace {

using testing::cell_offset;

std::array<std::uint8_t, 4000> screen_memory(pc::Machine& pc) {
    std::array<std::uint8_t, 4000> copy;
    std::ranges::copy(pc.text_memory(), copy.begin());
    return copy;
}

// Every byte of the screen different from its neighbours: characters count up along the screen,
// attributes count down.
void fill_screen_with_pattern(pc::Machine& pc) {
    auto memory = pc.text_memory();
    for (int cell = 0; cell < 2000; ++cell) {
        memory[cell * 2] = static_cast<std::uint8_t>(cell * 7 + 1);
        memory[cell * 2 + 1] = static_cast<std::uint8_t>(255 - cell * 3);
    }
}

TEST(WaitRetraceTest, ReturnsAtTheStartOfTheNextRetrace) {
    testing::AdvertMachine machine;
    // Power-on is the start of frame 0's retrace: that one is waited out.
    wait_retrace(machine.pc);
    EXPECT_EQ(machine.pc.now_ns(), pc::vga_timing::retrace_start_ns(1));
    wait_retrace(machine.pc);
    EXPECT_EQ(machine.pc.now_ns(), pc::vga_timing::retrace_start_ns(2));
    machine.pc.wait_ms(5);  // between retraces
    wait_retrace(machine.pc);
    EXPECT_EQ(machine.pc.now_ns(), pc::vga_timing::retrace_start_ns(3));
}

TEST(RowShiftTest, CharactersMoveLeftAndAttributesRightLeavingEachOthersBytesAlone) {
    for (const int row : {1, 11, 24, 25}) {
        SCOPED_TRACE(row);
        testing::AdvertMachine machine;
        fill_screen_with_pattern(machine.pc);
        const auto before = screen_memory(machine.pc);
        auto expected = before;
        for (int column = 1; column <= 79; ++column)
            expected[cell_offset(column, row)] = before[cell_offset(column + 1, row)];
        for (int column = 2; column <= 80; ++column)
            expected[cell_offset(column, row) + 1] = before[cell_offset(column - 1, row) + 1];

        shift_row_left(machine.pc, row);
        shift_row_right(machine.pc, row);

        EXPECT_EQ(testing::differing_cells(screen_memory(machine.pc), expected), "");
        // Cell 80 keeps its character, cell 1 its attribute: the ends are doubled.
        EXPECT_EQ(expected[cell_offset(79, row)], expected[cell_offset(80, row)]);
        EXPECT_EQ(expected[cell_offset(1, row) + 1], expected[cell_offset(2, row) + 1]);
    }
}

TEST(RowShiftTest, RowsOffTheScreenAreIgnored) {
    testing::AdvertMachine machine;
    fill_screen_with_pattern(machine.pc);
    const auto before = screen_memory(machine.pc);
    for (const int row : {0, 26, -1, 1000}) {
        shift_row_left(machine.pc, row);
        shift_row_right(machine.pc, row);
    }
    EXPECT_EQ(testing::differing_cells(screen_memory(machine.pc), before), "");
}

TEST(SparkleTest, FirstSparklesFromSeedZeroAreAlwaysTheSame) {
    testing::AdvertMachine machine;
    TextConsole console;
    RandomSource random;
    set_window(machine.pc, console, 8, 6, 71, 15);
    set_attribute(console, 0x07);
    // Colour: seed 1, (1 div 65536) mod 10 = 0 (black on black, still a character); character:
    // seed 0x08088406, 0x0808 mod 200 + 32 = 88 'X'. Then seed 0xDC6DAC1F gives 0xDC6D mod 10 = 9,
    // seed 0x33DC589C gives 0x33DC mod 200 + 32 = 108 'l'; seed 0x45DE2B0D gives 6 and seed
    // 0xABF18B42 gives 0xABF1 mod 200 + 32 = 49 '1'.
    struct Cell {
        std::uint8_t character, attribute;
    };
    const Cell expected[] = {{'X', 0x00}, {'l', 0x09}, {'1', 0x06}};
    for (int i = 0; i < 3; ++i)
        sparkle(machine.pc, console, random);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(machine.pc.text_memory()[cell_offset(8 + i, 6)], expected[i].character);
        EXPECT_EQ(machine.pc.text_memory()[cell_offset(8 + i, 6) + 1], expected[i].attribute);
    }
    EXPECT_EQ(random.seed, 0xABF18B42u);
    EXPECT_EQ(console.cursor_column, 11);
}

TEST(SparkleTest, KeepsTheBackgroundAndScrollsTheWindowAfterItsLastCell) {
    testing::AdvertMachine machine;
    TextConsole console;
    RandomSource random;
    set_window(machine.pc, console, 8, 6, 71, 15);
    set_attribute(console, 0x10);  // blue background
    for (int i = 0; i < 640; ++i)
        sparkle(machine.pc, console, random);
    auto memory = machine.pc.text_memory();
    for (int column = 8; column <= 71; ++column) {
        EXPECT_EQ(memory[cell_offset(column, 15)], ' ') << "the new bottom row is blank";
        EXPECT_EQ(memory[cell_offset(column, 6) + 1] & 0xF0, 0x10) << "background kept";
    }
    EXPECT_EQ(console.cursor_column, 8);
    EXPECT_EQ(console.cursor_row, 15);
}

}  // namespace
}  // namespace advert
