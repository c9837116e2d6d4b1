// Machine time on the virtual clock: the retrace bit as programs poll it, waits, and the frames
// that the display is shown on the way.

#include <gtest/gtest.h>

#include <memory>

#include "pc/clock.h"
#include "pc/key_names.h"
#include "pc/machine.h"
#include "pc/vga_timing.h"
#include "test_machine.h"

namespace {

using pc::vga_timing::retrace_start_ns;

class MachineTiming : public pc_test::MachineTest {};

TEST_F(MachineTiming, RetraceWaitEndsExactlyAtEachRetraceStart) {
    for (std::uint64_t frame = 1; frame <= 40; ++frame) {
        const int reads = pc_test::wait_retrace(*machine);
        EXPECT_EQ(clock.now_ns(), retrace_start_ns(frame));
        EXPECT_LE(reads, 4) << "polling must idle, not spin";
    }
    ASSERT_EQ(display.frames.size(), 40u);
    for (std::uint64_t i = 0; i < 40; ++i) {
        EXPECT_EQ(display.frames[i].frame, i + 1);
        EXPECT_EQ(display.frames[i].time_us, retrace_start_ns(i + 1) / 1000);
    }
}

TEST_F(MachineTiming, RetraceUnderWayIsWaitedOut) {
    clock.idle_until(30'000);  // within the retrace of power-on
    pc_test::wait_retrace(*machine);
    EXPECT_EQ(clock.now_ns(), retrace_start_ns(1));
}

TEST_F(MachineTiming, RetraceWaitBetweenRetracesEndsAtTheNext) {
    clock.idle_until(retrace_start_ns(5) + 1'000'000);
    pc_test::wait_retrace(*machine);
    EXPECT_EQ(clock.now_ns(), retrace_start_ns(6));
}

TEST_F(MachineTiming, SingleReadsDoNotMoveTime) {
    clock.idle_until(1'000'000);
    machine->write_port(0x3C8, 0);
    EXPECT_EQ(machine->read_port(pc::ports::kInputStatus1), 0x00);
    machine->write_port(0x3C8, 0);
    EXPECT_EQ(machine->read_port(pc::ports::kInputStatus1), 0x00);
    EXPECT_EQ(clock.now_ns(), 1'000'000u);
}

TEST_F(MachineTiming, RepeatedReadIdlesToTheNextEdgeAndGivesTheNewValue) {
    clock.idle_until(1'000'000);
    EXPECT_EQ(machine->read_port(pc::ports::kInputStatus1), 0x00);
    EXPECT_EQ(machine->read_port(pc::ports::kInputStatus1), 0x09);
    EXPECT_EQ(clock.now_ns(), retrace_start_ns(1));
    EXPECT_EQ(machine->read_port(pc::ports::kInputStatus1), 0x00);
    EXPECT_EQ(clock.now_ns(), pc::vga_timing::next_retrace_edge_ns(retrace_start_ns(1)));
}

TEST_F(MachineTiming, WaitIsExactAndShowsEveryRetraceOnTheWayInOrder) {
    machine->wait_ms(1000);
    EXPECT_EQ(clock.now_ns(), 1'000'000'000u);
    ASSERT_EQ(display.frames.size(), 70u);
    for (std::uint64_t i = 0; i < display.frames.size(); ++i) {
        EXPECT_EQ(display.frames[i].frame, i + 1);
        EXPECT_EQ(display.frames[i].time_us, retrace_start_ns(i + 1) / 1000);
    }
    machine->wait_ms(19);
    EXPECT_EQ(clock.now_ns(), 1'019'000'000u);
    EXPECT_EQ(display.frames.back().frame, pc::vga_timing::frame_at(1'019'000'000));
}

TEST_F(MachineTiming, BlinkPhaseIsSixteenFramesOnSixteenOff) {
    machine->wait_ms(1000);
    for (const pc_test::ShownFrame& shown : display.frames) {
        EXPECT_EQ(shown.blink_on, (shown.frame / 16) % 2 == 0) << shown.frame;
    }
    EXPECT_TRUE(display.frames[14].blink_on);   // frame 15
    EXPECT_FALSE(display.frames[15].blink_on);  // frame 16
    EXPECT_FALSE(display.frames[30].blink_on);  // frame 31
    EXPECT_TRUE(display.frames[31].blink_on);   // frame 32
}

TEST_F(MachineTiming, EachFrameShowsTheMemoryOfItsRetrace) {
    machine->write_memory({0xB800, 0}, 'a');
    pc_test::wait_retrace(*machine);
    machine->text_memory()[0] = 'b';
    pc_test::wait_retrace(*machine);
    pc_test::wait_retrace(*machine);
    machine->set_video_mode(pc::VideoMode::Graphics320x200);
    machine->write_memory({0xA000, 63999}, 9);
    pc_test::wait_retrace(*machine);
    machine->graphics_memory()[63999] = 10;
    pc_test::wait_retrace(*machine);
    machine->set_video_mode(pc::VideoMode::Text80x25);
    pc_test::wait_retrace(*machine);
    const std::uint8_t expected_characters[] = {'a', 'b', 'b', 'b', 'b', 0x20};
    const std::uint8_t expected_pixels[] = {0, 0, 0, 9, 10, 10};
    ASSERT_EQ(display.frames.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(display.frames[i].first_character, expected_characters[i]) << i;
        EXPECT_EQ(display.frames[i].last_pixel, expected_pixels[i]) << i;
    }
    EXPECT_EQ(display.frames[3].mode, pc::VideoMode::Graphics320x200);
    EXPECT_EQ(display.frames[5].mode, pc::VideoMode::Text80x25);
}

TEST_F(MachineTiming, VisibleStateTellsTimeAndFrameNow) {
    machine->wait_ms(100);
    const pc::VisibleState& state = machine->visible_state();
    EXPECT_EQ(state.time_us, 100'000u);
    EXPECT_EQ(state.frame, pc::vga_timing::frame_at(100'000'000));
}

TEST_F(MachineTiming, RepeatedFailedKeyTestsIdleFromEdgeToEdgeOfTheRetrace) {
    display.keys = {{100'000, pc::kKeyEnter}};
    int tests = 0;
    while (++tests, !machine->key_waiting()) {
    }
    // The key arrives at 100 ms; the poll sees it at the first edge of the retrace bit after that.
    std::uint64_t edge = 0;
    int edges = 0;
    while (edge < 100'000'000)
        edge = pc::vga_timing::next_retrace_edge_ns(edge), ++edges;
    EXPECT_EQ(clock.now_ns(), edge);
    EXPECT_EQ(tests, edges + 1);
    EXPECT_EQ(display.frames.size(), pc::vga_timing::frame_at(edge));
}

TEST_F(MachineTiming, LoopOfKeyTestsAndRetraceReadsSeesEveryEdgeAndTheKey) {
    display.keys = {{500'000, pc::kKeyEsc}};
    std::uint8_t previous = machine->read_port(pc::ports::kInputStatus1);
    int changes = 0;
    while (!machine->key_waiting()) {
        const std::uint8_t status = machine->read_port(pc::ports::kInputStatus1);
        if (status != previous) ++changes;
        previous = status;
    }
    const std::uint64_t frames = pc::vga_timing::frame_at(clock.now_ns());
    EXPECT_GE(clock.now_ns(), 500'000'000u);
    EXPECT_LT(clock.now_ns(), 500'000'000u + pc::vga_timing::retrace_start_ns(1));
    EXPECT_GE(changes, static_cast<int>(2 * frames) - 1);  // both edges of every retrace
    EXPECT_EQ(display.frames.size(), frames);
}

TEST_F(MachineTiming, KeyTestsWithWorkBetweenThemDoNotIdle) {
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(machine->key_waiting());
        machine->write_memory({0xB800, 0}, 'x');
    }
    EXPECT_EQ(clock.now_ns(), 0u);
}

TEST_F(MachineTiming, KeyReadIdlesUntilTheKeyArrives) {
    display.keys = {{2'000'000, pc::kKeyUp}};
    EXPECT_EQ(machine->read_key(), pc::kKeyUp);
    EXPECT_EQ(clock.now_ns(), retrace_start_ns(pc::vga_timing::frame_at(2'000'000'000) + 1));
}

TEST_F(MachineTiming, EveryKeyboardLookAsksTheDisplayForKeysFirst) {
    display.keys = {{0, pc::kKeyEsc}};
    EXPECT_TRUE(machine->key_waiting());
    EXPECT_EQ(machine->read_key(), pc::kKeyEsc);
    EXPECT_EQ(display.keyboard_looks_us.size(), 2u);
}

}  // namespace
