// The wave scroller in mode 0x13: the sine table, the ROM font's address, the 8 x 12 block of each
// character, the area a frame may touch, its colours, and the run until a key with its fades.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "advert/wave_scroller.h"
#include "advert/wave_scroller_drawing.h"
#include "advert_machine.h"
#include "pc/key_names.h"
#include "pc/vga_timing.h"

namespace advert {
namespace {

using Screen = std::array<std::uint8_t, 64000>;

Screen screen_now(pc::Machine& pc) {
    Screen screen;
    std::ranges::copy(pc.graphics_memory(), screen.begin());
    return screen;
}

// No pixel equal to its neighbour and none 0, so that any write shows.
void fill_screen_with_pattern(pc::Machine& pc) {
    auto memory = pc.graphics_memory();
    for (int i = 0; i < 64000; ++i)
        memory[i] = static_cast<std::uint8_t>(i % 251 + 1);
}

class WaveScrollerTest : public ::testing::Test {
  protected:
    WaveScrollerTest() {
        load_rom_font(machine.pc, scroller);
        build_wave_table(scroller);
        machine.pc.set_video_mode(pc::VideoMode::Graphics320x200);
    }
    // Row r of the ROM's shape for code, as the ROM holds it.
    std::uint8_t glyph_row(std::uint8_t code, int r) { return machine.pc.rom().glyph_8x8(code)[r]; }

    testing::AdvertMachine machine;
    WaveScroller scroller;
};

TEST_F(WaveScrollerTest, WaveTableTellingRows) {
    struct Row {
        int index, value;
    };
    const Row rows[] = {{0, 40},  {1, 42},  {21, 65}, {42, 41}, {43, 39},
                        {64, 15}, {84, 38}, {85, 40}, {255, 40}};
    for (const Row& row : rows)
        EXPECT_EQ(scroller.wave_table[row.index], row.value) << row.index;
    for (int i = 19; i <= 23; ++i)
        EXPECT_EQ(scroller.wave_table[i], 65) << "maximum at " << i;
    for (int i = 62; i <= 66; ++i)
        EXPECT_EQ(scroller.wave_table[i], 15) << "minimum at " << i;
    EXPECT_EQ(*std::ranges::max_element(scroller.wave_table), 65);
    EXPECT_EQ(*std::ranges::min_element(scroller.wave_table), 15);
}

TEST_F(WaveScrollerTest, NeighbouringEntriesDifferByAtMostTwo) {
    const auto& table = scroller.wave_table;
    for (int i = 0; i < 255; ++i)
        EXPECT_LE(std::abs(table[i + 1] - table[i]), 2) << i;
    // The run takes indices modulo 255: entry 254 is followed by entry 0.
    EXPECT_LE(std::abs(table[0] - table[254]), 2);
}

TEST_F(WaveScrollerTest, RomFontIsTheEightByEightTableInTheVgaRom) {
    EXPECT_EQ(scroller.rom_font.segment, 0xC000);
    // The IBM smiley face, code 1, and the full block, code 0xDB.
    const std::uint8_t smiley[8] = {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E};
    for (int r = 0; r < 8; ++r) {
        const auto offset = static_cast<std::uint16_t>(scroller.rom_font.offset + 8 + r);
        EXPECT_EQ(machine.pc.read_memory({scroller.rom_font.segment, offset}), smiley[r]) << r;
        const auto block = static_cast<std::uint16_t>(scroller.rom_font.offset + 0xDB * 8 + r);
        EXPECT_EQ(machine.pc.read_memory({scroller.rom_font.segment, block}), 0xFF) << r;
    }
}

TEST_F(WaveScrollerTest, DrawGlyphRewritesExactlyItsEightByTwelveBlock) {
    struct Case {
        std::uint8_t code;
        int x, y;
    };
    for (const Case c : {Case{'A', 16, 30}, Case{'W', 304, 184}, Case{0xDB, 0, 2}}) {
        SCOPED_TRACE(c.code);
        fill_screen_with_pattern(machine.pc);
        Screen expected = screen_now(machine.pc);
        for (int row = c.y - 2; row <= c.y + 9; ++row) {
            for (int column = 0; column < 8; ++column) {
                const int r = row - c.y;
                const bool set = r >= 0 && r < 8 && (glyph_row(c.code, r) & (0x80 >> column));
                expected[row * 320 + c.x + column] = set ? 9 : 0;
            }
        }
        draw_glyph(machine.pc, scroller.rom_font, c.code, static_cast<std::uint16_t>(c.x),
                   static_cast<std::uint16_t>(c.y), 9);
        EXPECT_TRUE(screen_now(machine.pc) == expected);
    }
}

TEST_F(WaveScrollerTest, FramesTouchOnlyTheTwoLinesAreas) {
    fill_screen_with_pattern(machine.pc);
    const Screen before = screen_now(machine.pc);
    for (int frame = 0; frame < 256; ++frame)
        draw_scroller_frame(machine.pc, scroller, static_cast<std::uint8_t>(frame));
    const Screen after = screen_now(machine.pc);
    int changed_outside = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const bool columns = x >= 8 && x <= 311;
            const bool rows = (y >= 13 && y <= 74) || (y >= 123 && y <= 184);
            if (!(columns && rows) && after[y * 320 + x] != before[y * 320 + x]) ++changed_outside;
        }
    }
    EXPECT_EQ(changed_outside, 0);
    EXPECT_NE(after, before);
}

TEST_F(WaveScrollerTest, TableEntries64And65GiveColours3And4) {
    draw_scroller_frame(machine.pc, scroller, 0);
    // Frame 0: column 17 ("L" in both lines) takes its colour from entry 17 (64) and its height
    // from entry 34; column 21 (blank above, "O" below) its colour from entry 21 (65) and its
    // height from entry 42 (41).
    struct Glyph {
        int column, y;
        std::uint8_t code, colour;
    };
    const int height17 = scroller.wave_table[34];
    const Glyph glyphs[] = {
        {17, height17, 'L', 3}, {17, height17 + 110, 'L', 3}, {21, 41 + 110, 'O', 4}};
    for (const Glyph& g : glyphs) {
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                const bool set = glyph_row(g.code, r) & (0x80 >> c);
                const std::uint8_t pixel =
                    machine.pc.graphics_memory()[(g.y + r) * 320 + g.column * 8 + c];
                EXPECT_EQ(pixel, set ? g.colour : 0) << "column " << g.column << " row " << r;
            }
        }
    }
}

TEST_F(WaveScrollerTest, WhenTheCounterWrapsThePictureStandsStillForOneFrame) {
    draw_scroller_frame(machine.pc, scroller, 255);
    const Screen at_255 = screen_now(machine.pc);
    draw_scroller_frame(machine.pc, scroller, 0);
    EXPECT_TRUE(screen_now(machine.pc) == at_255);
    draw_scroller_frame(machine.pc, scroller, 1);
    EXPECT_FALSE(screen_now(machine.pc) == at_255);
}

TEST_F(WaveScrollerTest, AKeyAlreadyWaitingStillGetsOneFrameThenTheFadesAndStaysUnread) {
    PaletteFader fader;
    for (auto& entry : fader.saved_palette)
        entry = {10, 20, 30};
    TextConsole console;
    set_attribute(console, 0x07);
    machine.pc.keyboard().press(pc::kKeyEsc);
    // Power-on is a retrace; the frame is drawn at the next one and shows from the one after.
    Screen first_frame{};
    int frames_shown = 0;
    machine.display.on_frame = [&](const pc::VisibleState& state) {
        if (++frames_shown == 2) std::ranges::copy(state.graphics, first_frame.begin());
    };

    run_wave_scroller(machine.pc, scroller, fader, console);

    EXPECT_EQ(machine.pc.now_ns(),
              pc::vga_timing::retrace_start_ns(1) + 6'400'000'000u + 1'920'000'000u);
    Screen expected{};
    {
        testing::AdvertMachine reference;
        reference.pc.set_video_mode(pc::VideoMode::Graphics320x200);
        draw_scroller_frame(reference.pc, scroller, 0);
        expected = screen_now(reference.pc);
    }
    EXPECT_TRUE(first_frame == expected);
    EXPECT_EQ(std::ranges::count(machine.pc.graphics_memory(), 0x07), 64000);
    EXPECT_EQ(machine.pc.dac().entries()[255].blue, 30);
    ASSERT_TRUE(machine.pc.keyboard().has_key());
    EXPECT_EQ(machine.pc.keyboard().peek(), pc::kKeyEsc);
}

}  // namespace
}  // namespace advert
