/*
 * Gives machine time as the host's monotonic time since the clock was built, so changes to the
 * wall clock do not move it. Deadlines are turned back into host time before sleeping.
 */
#include <cerrno>
#include <ctime>

#include "pc/clock.h"

namespace pc {
namespace {

constexpr std::uint64_t kNsPerSecond = 1'000'000'000;

std::uint64_t host_monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * kNsPerSecond +
           static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace

RealClock::RealClock() : start_ns_(host_monotonic_ns()) {}

std::uint64_t RealClock::now_ns() const {
    return host_monotonic_ns() - start_ns_;
}

void RealClock::idle_until(std::uint64_t deadline_ns) {
    const std::uint64_t host_deadline = start_ns_ + deadline_ns;
    // tv_nsec must stay below one second: 2,500,000,000 ns becomes 2 s and 500,000,000 ns. A
    // deadline already past returns at once.
    const timespec wake{static_cast<time_t>(host_deadline / kNsPerSecond),
                        static_cast<long>(host_deadline % kNsPerSecond)};
    // An absolute deadline makes a sleep cut short by a signal simply resume.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
}

}  // namespace pc
