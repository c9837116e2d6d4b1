#pragma once
// The emulated PC's sense of time. The machine never reads the host clock itself: it asks a Clock,
// so that one program can run in real time in front of a person or in exact, repeatable virtual
// time under test.

#include <cstdint>

namespace pc {

class Clock {
  public:
    virtual ~Clock() = default;
    // Machine time since power-on, in nanoseconds.
    virtual std::uint64_t now_ns() const = 0;
    // Lets machine time pass until deadline_ns; returns at once when that time has already come.
    virtual void idle_until(std::uint64_t deadline_ns) = 0;
};

// Time moves only when the machine idles or waits: exact, integer, repeatable, and as fast as the
// host can run.
class VirtualClock final : public Clock {
  public:
    std::uint64_t now_ns() const override { return now_ns_; }
    void idle_until(std::uint64_t deadline_ns) override;

  private:
    std::uint64_t now_ns_ = 0;
};

// The host's monotonic clock, zero at construction. Idling sleeps; it never spins.
class RealClock final : public Clock {
  public:
    RealClock();
    std::uint64_t now_ns() const override;
    void idle_until(std::uint64_t deadline_ns) override;

  private:
    std::uint64_t start_ns_;  // host monotonic time at power-on
};

}  // namespace pc
