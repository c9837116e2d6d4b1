// The real clock: waits sleep instead of spinning.

#include <gtest/gtest.h>
#include <time.h>

#include <memory>

#include "pc/clock.h"
#include "pc/machine.h"
#include "test_machine.h"

namespace {

std::uint64_t ns_of(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000 +
           static_cast<std::uint64_t>(now.tv_nsec);
}

struct CpuShare {
    std::uint64_t wall_ns;
    double share;  // of one core
};

template <class Work>
CpuShare measure(Work work) {
    const std::uint64_t wall_start = ns_of(CLOCK_MONOTONIC);
    const std::uint64_t cpu_start = ns_of(CLOCK_PROCESS_CPUTIME_ID);
    work();
    const std::uint64_t wall = ns_of(CLOCK_MONOTONIC) - wall_start;
    const std::uint64_t cpu = ns_of(CLOCK_PROCESS_CPUTIME_ID) - cpu_start;
    return {wall, static_cast<double>(cpu) / static_cast<double>(wall)};
}

class RealClockMachine : public ::testing::Test {
  protected:
    pc_test::RecordingDisplay display;
    pc::VgaRom rom = pc_test::synthetic_rom();
    pc::RealClock clock;
    std::unique_ptr<pc::Machine> machine =
        std::make_unique<pc::Machine>(clock, display, std::move(rom));
};

TEST_F(RealClockMachine, WaitingTwoHundredMillisecondsOfRetracesSleeps) {
    const CpuShare use = measure([&] {
        for (int frame = 0; frame < 15; ++frame)
            pc_test::wait_retrace(*machine);
    });
    EXPECT_GE(use.wall_ns, 200'000'000u);
    EXPECT_LT(use.share, 0.10) << "of one core over " << use.wall_ns << " ns";
    EXPECT_GE(display.frames.size(), 15u);
}

TEST_F(RealClockMachine, MillisecondWaitSleeps) {
    const CpuShare use = measure([&] { machine->wait_ms(200); });
    EXPECT_GE(use.wall_ns, 200'000'000u);
    EXPECT_LT(use.share, 0.10) << "of one core over " << use.wall_ns << " ns";
}

TEST_F(RealClockMachine, KeyPollingSleeps) {
    const CpuShare use = measure([&] {
        while (machine->now_ns() < 200'000'000)
            machine->key_waiting();
    });
    EXPECT_LT(use.share, 0.10) << "of one core over " << use.wall_ns << " ns";
}

TEST(RealClock, IdlesAtLeastUntilTheDeadline) {
    pc::RealClock clock;
    clock.idle_until(20'000'000);
    EXPECT_GE(clock.now_ns(), 20'000'000u);
    const std::uint64_t before = clock.now_ns();
    clock.idle_until(1'000);  // already past
    EXPECT_LT(clock.now_ns() - before, 5'000'000u);
}

}  // namespace
