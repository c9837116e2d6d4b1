// The palette fader on the emulated VGA's DAC: the saved copy, the 64 levels with their rounding
// down, and the order and pace of the two fades in machine time.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "advert/palette_fader.h"
#include "advert_machine.h"

namespace advert {
namespace {

using Palette = std::array<DacEntry, 256>;

Palette dac_now(pc::Machine& pc) {
    Palette palette;
    const auto& entries = pc.dac().entries();
    for (int i = 0; i < 256; ++i)
        palette[i] = {entries[i].red, entries[i].green, entries[i].blue};
    return palette;
}

// Every component differs, and all 64 values occur.
Palette test_palette() {
    Palette palette;
    for (int i = 0; i < 256; ++i) {
        palette[i] = {static_cast<std::uint8_t>(i % 64),
                      static_cast<std::uint8_t>((i * 5 + 1) % 64),
                      static_cast<std::uint8_t>(63 - i % 64)};
    }
    return palette;
}

Palette scaled(const Palette& palette, int level) {
    Palette scaled;
    for (int i = 0; i < 256; ++i) {
        scaled[i] = {static_cast<std::uint8_t>(palette[i].red * level / 63),
                     static_cast<std::uint8_t>(palette[i].green * level / 63),
                     static_cast<std::uint8_t>(palette[i].blue * level / 63)};
    }
    return scaled;
}

class PaletteFaderTest : public ::testing::Test {
  protected:
    PaletteFaderTest() { fader.saved_palette = test_palette(); }

    // The distinct palettes the screen showed, in order, from frame to frame.
    void record_shown_palettes() {
        machine.display.on_frame = [this](const pc::VisibleState& state) {
            Palette palette;
            for (int i = 0; i < 256; ++i)
                palette[i] = {state.dac[i].red, state.dac[i].green, state.dac[i].blue};
            if (shown.empty() || shown.back() != palette) shown.push_back(palette);
        };
    }

    testing::AdvertMachine machine;
    PaletteFader fader;
    std::vector<Palette> shown;
};

TEST_F(PaletteFaderTest, SavePaletteCopiesTheWholeDac) {
    machine.pc.set_video_mode(pc::VideoMode::Graphics320x200);  // the 256-colour default palette
    save_palette(machine.pc, fader);
    EXPECT_EQ(fader.saved_palette, dac_now(machine.pc));
    EXPECT_NE(fader.saved_palette, test_palette());
}

TEST_F(PaletteFaderTest, LevelScalesEachComponentRoundingDown) {
    struct Case {
        std::uint8_t saved, level, written;
    };
    const Case cases[] = {
        {63, 1, 1},   {63, 31, 31}, {62, 1, 0}, {1, 62, 0},   {42, 32, 21},
        {63, 63, 63}, {1, 63, 1},   {63, 0, 0}, {40, 70, 40},  // levels above 63 are full
    };
    for (const Case& c : cases) {
        fader.saved_palette[200] = {c.saved, c.saved, c.saved};
        set_palette_level(machine.pc, fader, c.level);
        const pc::DacColour entry = machine.pc.dac().entries()[200];
        EXPECT_EQ(entry.red, c.written) << int{c.saved} << " at level " << int{c.level};
        EXPECT_EQ(entry.green, c.written);
        EXPECT_EQ(entry.blue, c.written);
    }
}

TEST_F(PaletteFaderTest, FullLevelIsTheSavedPaletteAndLevelZeroIsBlack) {
    set_palette_level(machine.pc, fader, 63);
    EXPECT_EQ(dac_now(machine.pc), test_palette());
    set_palette_level(machine.pc, fader, 0);
    EXPECT_EQ(dac_now(machine.pc), Palette{});
}

TEST_F(PaletteFaderTest, FadeOutShowsLevels63DownTo0WaitingAfterEach) {
    record_shown_palettes();
    const std::uint64_t start = machine.pc.now_ns();
    fade_out(machine.pc, fader, 100);
    EXPECT_EQ(machine.pc.now_ns() - start, 6'400'000'000u);
    // 100 ms a level is seven frames: every level is on screen.
    ASSERT_EQ(shown.size(), 64u);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(shown[i], scaled(test_palette(), 63 - i)) << i;
}

TEST_F(PaletteFaderTest, FadeInShowsLevels0UpTo63WaitingAfterEach) {
    record_shown_palettes();
    const std::uint64_t start = machine.pc.now_ns();
    fade_in(machine.pc, fader, 30);
    EXPECT_EQ(machine.pc.now_ns() - start, 1'920'000'000u);
    // 30 ms a level spans at least two retraces.
    ASSERT_EQ(shown.size(), 64u);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(shown[i], scaled(test_palette(), i)) << i;
}

TEST_F(PaletteFaderTest, FadesWithoutDelayTakeNoTime) {
    const std::uint64_t start = machine.pc.now_ns();
    fade_out(machine.pc, fader, 0);
    EXPECT_EQ(dac_now(machine.pc), Palette{});
    fade_in(machine.pc, fader, 0);
    EXPECT_EQ(dac_now(machine.pc), test_palette());
    EXPECT_EQ(machine.pc.now_ns(), start);
}

TEST_F(PaletteFaderTest, FadesWorkFromTheSavedCopyWhateverTheDacHolds) {
    machine.pc.set_video_mode(pc::VideoMode::Graphics320x200);  // the DAC changes behind the fader
    fade_out(machine.pc, fader, 1);
    EXPECT_EQ(dac_now(machine.pc), Palette{});
    fade_in(machine.pc, fader, 1);
    EXPECT_EQ(dac_now(machine.pc), test_palette());
}

}  // namespace
}  // namespace advert
