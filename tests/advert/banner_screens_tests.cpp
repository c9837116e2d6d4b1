// The passes of the two banner loops: one retrace a pass, the banner one cell a pass, a colour step
// every second pass, and the end of a loop on a waiting key without moving the banner on.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "advert/banner_screens.h"
#include "advert/screen_image.h"
#include "advert_machine.h"
#include "pc/key_names.h"
#include "pc/vga_timing.h"

namespace advert {
namespace {

using testing::cell_offset;

class BannerScreensTest : public ::testing::Test {
  protected:
    BannerScreensTest() {
        start_console(machine.pc, state.console);
        std::ranges::copy(kScreenImage, machine.pc.text_memory().begin());
        set_window(machine.pc, state.console, 8, 6, 71, 15);
        set_attribute(state.console, 0x07);
        clear_screen(machine.pc, state.console);
    }
    std::string text_at(int column, int row, int length) {
        std::string text;
        for (int i = 0; i < length; ++i)
            text += static_cast<char>(machine.pc.text_memory()[cell_offset(column + i, row)]);
        return text;
    }
    std::uint8_t attribute_at(int column, int row) {
        return machine.pc.text_memory()[cell_offset(column, row) + 1];
    }

    testing::AdvertMachine machine;
    AdvertState state;
};

// The seed after n draws from 0, worked out from the generator's rule.
std::uint32_t seed_after(int draws) {
    std::uint32_t seed = 0;
    for (int i = 0; i < draws; ++i)
        seed = seed * 134775813u + 1;
    return seed;
}

TEST_F(BannerScreensTest, AKeyWaitingBeforeTheFramedLoopEndsItAfterOnePass) {
    machine.pc.keyboard().press(pc::kKeyUp);
    run_framed_screen_loop(machine.pc, state);
    EXPECT_EQ(state.banner.banner_position, 1) << "not moved on in the pass that ends the loop";
    EXPECT_EQ(state.banner.passes_since_colour_step, 1);
    EXPECT_EQ(state.banner.colour_steps, 1);
    EXPECT_EQ(text_at(78, 24, 3), " TT");
    EXPECT_EQ(state.random.seed, seed_after(2 * 45)) << "45 sparkles of two draws";
    EXPECT_EQ(machine.pc.now_ns(), pc::vga_timing::retrace_start_ns(1));
    EXPECT_TRUE(machine.pc.keyboard().has_key()) << "the loop leaves the key for its caller";
}

TEST_F(BannerScreensTest, AKeyWaitingBeforeTheContactLoopEndsItAfterOnePass) {
    clear_screen(machine.pc, state.console);
    set_window(machine.pc, state.console, 1, 1, 80, 25);
    machine.pc.keyboard().press(pc::kKeySpace);
    run_contact_screen_loop(machine.pc, state);
    EXPECT_EQ(state.banner.banner_position, 1);
    EXPECT_EQ(text_at(79, 11, 2), "TT");
    EXPECT_EQ(text_at(20, 16, 6), " Fido ");
    EXPECT_EQ(text_at(15, 5, 12), " RING NOW - ");
    EXPECT_EQ(text_at(25, 23, 25), "Press any key to Continue");
    EXPECT_EQ(attribute_at(20, 16), 0x03);
    EXPECT_EQ(attribute_at(15, 5), 0x8C);
    EXPECT_EQ(attribute_at(25, 23), 0x09);
    EXPECT_EQ(state.random.seed, 0u) << "no sparkles on the contact screen";
}

TEST_F(BannerScreensTest, EachPassMovesTheTextOneCellAndEverySecondStepsTheColour) {
    // Row 24 of the picture is blank in white on black (0F) before the banner enters.
    struct AfterPass {
        std::string tail;  // columns 75 to 80
        std::uint8_t colour_count, frame_count;
        std::uint8_t attributes[4];  // columns 1 to 4
    };
    const AfterPass passes[] = {
        {"    TT", 1, 1, {0x0F, 0x0F, 0x0F, 0x0F}},
        {"   Thh", 2, 0, {0x08, 0x08, 0x0F, 0x0F}},  // kBannerColours[2]
        {"  Thee", 2, 1, {0x08, 0x08, 0x0F, 0x0F}},
        {" The  ", 3, 0, {0x07, 0x07, 0x08, 0x0F}},  // kBannerColours[3]
    };
    for (std::size_t i = 0; i < std::size(passes); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_FALSE(framed_screen_pass(machine.pc, state));
        EXPECT_EQ(text_at(75, 24, 6), passes[i].tail);
        EXPECT_EQ(state.banner.banner_position, i + 2);
        EXPECT_EQ(state.banner.colour_steps, passes[i].colour_count);
        EXPECT_EQ(state.banner.passes_since_colour_step, passes[i].frame_count);
        for (int column = 1; column <= 4; ++column)
            EXPECT_EQ(attribute_at(column, 24), passes[i].attributes[column - 1]) << column;
        // One retrace a pass: the pass ends in the retrace it waited for (its second look at the
        // keyboard, straight after a failed one, idles to the end of that retrace).
        EXPECT_EQ(pc::vga_timing::frame_at(machine.pc.now_ns()), i + 1);
        EXPECT_LE(machine.pc.now_ns(),
                  pc::vga_timing::next_retrace_edge_ns(pc::vga_timing::retrace_start_ns(i + 1)));
    }
}

TEST_F(BannerScreensTest, PositionsPastTheTextPutCodeZeroAndTheCycleHas38) {
    state.banner.banner_position = 35;
    framed_screen_pass(machine.pc, state);
    EXPECT_EQ(machine.pc.text_memory()[cell_offset(80, 24)], 0);
    EXPECT_EQ(state.banner.banner_position, 36);
    state.banner.banner_position = 38;
    framed_screen_pass(machine.pc, state);
    EXPECT_EQ(state.banner.banner_position, 1);
    framed_screen_pass(machine.pc, state);
    EXPECT_EQ(machine.pc.text_memory()[cell_offset(80, 24)], 'T');
}

TEST_F(BannerScreensTest, ColourCountWrapsFrom255To0) {
    state.banner.colour_steps = 255;  // colour index 255 mod 18 = 3
    state.banner.passes_since_colour_step = 1;
    framed_screen_pass(machine.pc, state);
    EXPECT_EQ(state.banner.colour_steps, 0);
    EXPECT_EQ(attribute_at(1, 24), 0x08) << "kBannerColours[0]";
}

}  // namespace
}  // namespace advert
