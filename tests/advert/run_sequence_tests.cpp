// The whole sequence in the test's own machine, where the keyboard and the break setting can be
// seen after the run: Ctrl-C is an ordinary key throughout, the keys that end the banner screens
// are read and dropped, and the key that ends the scroller is left for whatever reads next.

#include <gtest/gtest.h>

#include "advert/run_sequence.h"
#include "advert_machine.h"
#include "pc/key_names.h"

namespace advert {
namespace {

TEST(RunSequenceTest, CtrlCEndsEachScreenLikeAnyKeyAndTheLastStaysUnread) {
    testing::AdvertMachine machine;
    machine.display.press_at_ms(6000, pc::kKeyCtrlC);
    machine.display.press_at_ms(12500, pc::kKeyCtrlC);
    machine.display.press_at_ms(25000, pc::kKeyCtrlC);
    EXPECT_NO_THROW(run_advert(machine.pc));
    ASSERT_EQ(machine.pc.keyboard().size(), 1);
    EXPECT_EQ(machine.pc.keyboard().peek(), pc::kKeyCtrlC);
    EXPECT_TRUE(machine.pc.break_checking()) << "switched on again at the end";
    EXPECT_EQ(machine.pc.video_mode(), pc::VideoMode::Text80x25);
}

TEST(RunSequenceTest, KeysWaitingAfterABannerScreenAreAllDropped) {
    testing::AdvertMachine machine;
    for (const std::uint16_t key : {pc::kKeyUp, std::uint16_t{0x1E61}, pc::kKeyF1, pc::kKeyCtrlC})
        machine.pc.keyboard().press(key);
    machine.pc.set_break_checking(false);
    discard_waiting_keys(machine.pc);
    EXPECT_FALSE(machine.pc.keyboard().has_key());
}

TEST(RunSequenceTest, KeysPressedBeforeTheScreensEndEachAfterOnePass) {
    testing::AdvertMachine machine;
    // One key in the greeting ends the framed screen at its first pass, one in the framed screen's
    // fades the contact screen, one in the contact screen's closing wait the scroller.
    machine.display.press_at_ms(500, *pc::key_from_character('a'));
    machine.display.press_at_ms(4500, *pc::key_from_character('b'));
    machine.display.press_at_ms(9500, *pc::key_from_character('c'));
    run_advert(machine.pc);
    // Greeting 2000 + 64 x (19 + 10); framed screen: one pass + 64 x (50 + 10); contact screen:
    // one pass + 2000 + 64 x (100 + 20); scroller: one frame + 64 x (100 + 30).
    const std::uint64_t waits_ms = 2000 + 64 * 29 + 64 * 60 + 2000 + 64 * 120 + 64 * 130;
    EXPECT_GE(machine.now_ms(), waits_ms);
    EXPECT_LT(machine.now_ms(), waits_ms + 3 * 30) << "one retrace at most for each screen";
    EXPECT_EQ(machine.pc.keyboard().size(), 1);
}

}  // namespace
}  // namespace advert
