// Int 10h and the memory map: power-on state, mode switches, cursor, font information.

#include <gtest/gtest.h>

#include <memory>

#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/vga_palettes.h"
#include "test_machine.h"

namespace {

using Rgb = std::array<std::uint8_t, 3>;

// An array compares as a whole, and GoogleTest can print it when a check fails.
Rgb rgb(const pc::DacColour& colour) {
    return {colour.red, colour.green, colour.blue};
}

// Gives the tests two helpers that work as a pair: one fills memory, palette and cursor with
// values that the checks do not expect, the other checks the full state that text mode starts
// with. Anything that a mode switch fails to reset then shows up.
class VideoBios : public pc_test::MachineTest {
  protected:
    void scribble_everywhere() {
        for (std::uint16_t offset = 0; offset < 0x8000; ++offset) {
            machine->write_memory({pc::kTextMemorySegment, offset}, 0x5A);
        }
        // The counter is wider than an offset because 0x10000 does not fit in 16 bits: a 16-bit
        // counter would wrap to 0 and the loop would never end.
        for (std::uint32_t offset = 0; offset < 0x10000; ++offset) {
            machine->write_memory({pc::kGraphicsMemorySegment, static_cast<std::uint16_t>(offset)},
                                  0xA5);
        }
        // Port 0x3C8 selects the first DAC entry to write; port 0x3C9 takes red, green and blue in
        // turn and moves on after each third value, so 3 * 256 writes reach all 256 entries.
        machine->write_port(0x3C8, 0);
        for (int i = 0; i < 3 * 256; ++i)
            machine->write_port(0x3C9, 33);
        machine->set_cursor_position({40, 12});
    }

    void expect_text_mode_state() {
        const pc::VisibleState& state = machine->visible_state();
        EXPECT_EQ(state.mode, pc::VideoMode::Text80x25);
        EXPECT_EQ(machine->video_mode(), pc::VideoMode::Text80x25);
        // Each cell is a character byte and then its attribute, here a space in light grey on
        // black. The whole 32 KiB is checked, not just the 4,000 bytes of one page. ASSERT stops
        // at the first wrong byte, but it leaves only this helper, not the test that called it.
        for (std::uint16_t offset = 0; offset < 0x8000; offset += 2) {
            ASSERT_EQ(machine->read_memory({pc::kTextMemorySegment, offset}), 0x20) << offset;
            ASSERT_EQ(machine->read_memory(
                          {pc::kTextMemorySegment, static_cast<std::uint16_t>(offset + 1)}),
                      0x07)
                << offset;
        }
        EXPECT_EQ(state.cursor_column, 1);
        EXPECT_EQ(state.cursor_row, 1);
        EXPECT_EQ(machine->cursor_position(), (pc::BiosCursor{0, 0}));
        const std::array<pc::DacColour, 64> ega = pc::ega_palette();
        for (int entry = 0; entry < 64; ++entry)
            EXPECT_EQ(rgb(state.dac[entry]), rgb(ega[entry]));
        for (int entry = 64; entry < 256; ++entry)
            EXPECT_EQ(rgb(state.dac[entry]), (Rgb{0, 0, 0}));
        // Attribute colour 6 goes to DAC entry 20, which holds the brown {42, 21, 0}, while entry
        // 6 holds {42, 42, 0}. Colours 8 to 15 go to entries 56 to 63.
        EXPECT_EQ(state.text_colour_to_dac,
                  (std::array<std::uint8_t, 16>{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62,
                                                63}));
    }
};

TEST_F(VideoBios, PowersOnInTextModeWithABlankScreen) {
    expect_text_mode_state();
}

// The expected colour of one DAC entry, in 6-bit components from 0 to 63.
struct PaletteEntry {
    int entry;
    Rgb colour;
};

// Spot checks of the text palette: the colours that the 16 attribute colours show.
constexpr PaletteEntry kTextPaletteEntries[] = {
    {0, {0, 0, 0}},     {1, {0, 0, 42}},    {6, {42, 42, 0}},   {7, {42, 42, 42}},
    {20, {42, 21, 0}},  {56, {21, 21, 21}}, {57, {21, 21, 63}}, {60, {63, 21, 21}},
    {62, {63, 63, 21}}, {63, {63, 63, 63}}, {64, {0, 0, 0}},    {255, {0, 0, 0}},
};

TEST_F(VideoBios, TextPaletteHoldsTheEgaColours) {
    const pc::VisibleState& state = machine->visible_state();
    for (const PaletteEntry& row : kTextPaletteEntries) {
        EXPECT_EQ(rgb(state.dac[row.entry]), row.colour) << row.entry;
    }
}

// Spot checks of the VGA's default 256-colour palette.
constexpr PaletteEntry kDefaultPaletteEntries[] = {
    {0, {0, 0, 0}},     {1, {0, 0, 42}},    {6, {42, 21, 0}},    {7, {42, 42, 42}},
    {8, {21, 21, 21}},  {14, {63, 63, 21}}, {15, {63, 63, 63}},  {16, {0, 0, 0}},
    {17, {5, 5, 5}},    {23, {24, 24, 24}}, {31, {63, 63, 63}},  {32, {0, 0, 63}},
    {33, {16, 0, 63}},  {36, {63, 0, 63}},  {40, {63, 0, 0}},    {44, {63, 63, 0}},
    {48, {0, 63, 0}},   {52, {0, 63, 63}},  {55, {0, 16, 63}},   {56, {31, 31, 63}},
    {80, {45, 45, 63}}, {104, {0, 0, 28}},  {128, {14, 14, 28}}, {152, {20, 20, 28}},
    {176, {0, 0, 16}},  {200, {8, 8, 16}},  {224, {11, 11, 16}}, {247, {11, 12, 16}},
    {248, {0, 0, 0}},   {255, {0, 0, 0}},
};

TEST_F(VideoBios, Mode13hClearsItsMemoryAndLoadsTheDefaultPalette) {
    scribble_everywhere();
    machine->set_video_mode(pc::VideoMode::Graphics320x200);
    const pc::VisibleState& state = machine->visible_state();
    EXPECT_EQ(state.mode, pc::VideoMode::Graphics320x200);
    EXPECT_EQ(machine->video_mode(), pc::VideoMode::Graphics320x200);
    // The whole 64 KiB window must read 0, also past the 64,000 bytes that the picture uses.
    for (std::uint32_t offset = 0; offset < 0x10000; ++offset) {
        ASSERT_EQ(
            machine->read_memory({pc::kGraphicsMemorySegment, static_cast<std::uint16_t>(offset)}),
            0)
            << offset;
    }
    for (const PaletteEntry& row : kDefaultPaletteEntries) {
        EXPECT_EQ(rgb(state.dac[row.entry]), row.colour) << row.entry;
    }
    EXPECT_EQ(machine->cursor_position(), (pc::BiosCursor{0, 0}));
}

TEST_F(VideoBios, TextModeAgainClearsTheScreenAndReloadsTheTextPalette) {
    machine->set_video_mode(pc::VideoMode::Graphics320x200);
    // Scribbling after the switch to graphics means that only the switch back to text can have
    // reset the memory, palette and cursor.
    scribble_everywhere();
    machine->set_video_mode(pc::VideoMode::Text80x25);
    expect_text_mode_state();
}

TEST_F(VideoBios, OtherModesAreIgnored) {
    // An ignored request must leave the screen alone too: a switch that cleared text memory would
    // turn this 'k' into 0x20.
    machine->write_memory({0xB800, 0}, 'k');
    machine->set_video_mode(static_cast<pc::VideoMode>(0x12));
    EXPECT_EQ(machine->video_mode(), pc::VideoMode::Text80x25);
    EXPECT_EQ(machine->read_memory({0xB800, 0}), 'k');
}

TEST_F(VideoBios, CursorIsCountedFromZeroByTheBiosAndFromOneOnScreen) {
    machine->set_cursor_position({79, 24});
    EXPECT_EQ(machine->cursor_position(), (pc::BiosCursor{79, 24}));
    const pc::VisibleState& state = machine->visible_state();
    EXPECT_EQ(state.cursor_column, 80);
    EXPECT_EQ(state.cursor_row, 25);
}

struct FontCase {
    pc::FontSelector selector;
    std::uint16_t offset;
};

TEST_F(VideoBios, FontInformationPointsIntoTheRom) {
    // Int1FVector and Rom8x8UpperHalf point 128 * 8 = 1,024 bytes into the 8x8 table, at the glyph
    // of character 128, since each glyph takes 8 bytes.
    const FontCase cases[] = {
        {pc::FontSelector::Int43Vector, pc_test::kSynthetic8x8Offset},
        {pc::FontSelector::Rom8x8, pc_test::kSynthetic8x8Offset},
        {pc::FontSelector::Int1FVector, pc_test::kSynthetic8x8Offset + 128 * 8},
        {pc::FontSelector::Rom8x8UpperHalf, pc_test::kSynthetic8x8Offset + 128 * 8},
        {pc::FontSelector::Rom8x16, pc_test::kSynthetic8x16Offset},
    };
    for (const FontCase& row : cases) {
        const pc::FontInformation info = machine->font_information(row.selector);
        EXPECT_EQ(info.table, (pc::FarPointer{0xC000, row.offset}));
        // The height follows the current mode, not the table asked for: text mode gives 16 even
        // for the 8x8 selectors, and after the switch below Int43Vector gives 8.
        EXPECT_EQ(info.bytes_per_character, 16);
        EXPECT_EQ(info.last_row, 24);
    }
    machine->set_video_mode(pc::VideoMode::Graphics320x200);
    EXPECT_EQ(machine->font_information(pc::FontSelector::Int43Vector).bytes_per_character, 8);
}

TEST_F(VideoBios, GlyphsReadThroughTheFontPointerAreTheRomTables) {
    const pc::FarPointer table = machine->font_information(pc::FontSelector::Int43Vector).table;
    for (const std::uint8_t code : {0x01, 0x41, 0xB0, 0xDB, 0xFF}) {
        for (std::uint16_t row = 0; row < 8; ++row) {
            // The glyph of 0x41 starts 65 * 8 = 520 bytes into the table, and the last row of 0xFF
            // is byte 2,047.
            const std::uint8_t byte = machine->read_memory(
                {table.segment, static_cast<std::uint16_t>(table.offset + code * 8 + row)});
            EXPECT_EQ(byte, machine->rom().glyph_8x8(code)[row]) << int{code} << " " << row;
        }
    }
}

struct MemoryCase {
    pc::FarPointer written;
    pc::FarPointer read;  // the same byte under another segment:offset, or the same address
    std::uint8_t expected;
};

TEST_F(VideoBios, MemoryMapOfTextGraphicsAndRom) {
    // Read before the loop writes 0x42 to this same address, so that the ROM row compares with
    // what was there before.
    const std::uint8_t rom_byte = machine->rom().bytes()[0x10];
    // An address is segment * 16 + offset: B800:0000 and B000:8000 are both 0xB8000, and A000:FFFF
    // and AFFF:000F are both 0xAFFFF.
    const MemoryCase cases[] = {
        {{0xB800, 0x0000}, {0xB000, 0x8000}, 0x42},      // one byte, two names
        {{0xB800, 3999}, {0xB800, 3999}, 0x42},          // last byte of page 0
        {{0xB800, 0x7FFF}, {0xB800, 0x7FFF}, 0x42},      // end of the 32 KiB window
        {{0xA000, 63999}, {0xA000, 63999}, 0x42},        // last pixel
        {{0xA000, 0xFFFF}, {0xAFFF, 0x000F}, 0x42},      // end of the 64 KiB window
        {{0xC000, 0x0010}, {0xC000, 0x0010}, rom_byte},  // ROM ignores writes
        {{0x0000, 0x0400}, {0x0000, 0x0400}, 0xFF},      // nothing mapped
        {{0xD000, 0x0000}, {0xD000, 0x0000}, 0xFF},
    };
    for (const MemoryCase& row : cases) {
        machine->write_memory(row.written, 0x42);
        EXPECT_EQ(machine->read_memory(row.read), row.expected)
            << std::hex << row.written.segment << ":" << row.written.offset;
    }
}

TEST_F(VideoBios, MemoryWritesShowInTheSpansAndTheVisibleState) {
    // A row takes 160 bytes, so 160 * 2 + 4 = 324 is the character in row 2, column 2, counted
    // from zero, and 325 is its attribute.
    machine->write_memory({0xB800, 160 * 2 + 4}, 'Q');
    machine->write_memory({0xB800, 160 * 2 + 5}, 0x1F);
    machine->write_memory({0xA000, 320 * 199 + 319}, 200);
    EXPECT_EQ(machine->text_memory()[324], 'Q');
    EXPECT_EQ(machine->graphics_memory()[63999], 200);
    // A write through the span must reach the visible state as well, without passing through
    // write_memory.
    machine->text_memory()[0] = 'Z';
    const pc::VisibleState& state = machine->visible_state();
    EXPECT_EQ(state.text[0], 'Z');
    EXPECT_EQ(state.text[324], 'Q');
    EXPECT_EQ(state.text[325], 0x1F);
    EXPECT_EQ(state.graphics[63999], 200);
}

}  // namespace
