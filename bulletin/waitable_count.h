#pragma once
// A count that one thread moves on and other threads wait for. Waiting spins a moment, then
// sleeps in the kernel; moving the count calls the kernel only when a thread sleeps on it, so that
// handing a block over costs no system call while both sides keep up.

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace bbs::zembran {

class WaitableCount {
  public:
    std::uint32_t get() const { return value_.load(std::memory_order_acquire); }

    void set(std::uint32_t value) {
        // Sequentially consistent with the sleepers' count, so that a thread that is about to
        // sleep either sees the new value or is seen and woken.
        value_.store(value, std::memory_order_seq_cst);
        if (sleepers_.load(std::memory_order_seq_cst) != 0)
            ::syscall(SYS_futex, &value_, FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
    }

    // Returns once done(the count) holds.
    template <class Done>
    void wait_until(Done done) {
        for (;;) {
            for (int spin = 0; spin < kSpins; ++spin) {
                if (done(get())) return;
                relax();
            }
            const std::uint32_t seen = value_.load(std::memory_order_seq_cst);
            if (done(seen)) return;
            sleepers_.fetch_add(1, std::memory_order_seq_cst);
            // The kernel sleeps only while the count is still the one seen.
            if (value_.load(std::memory_order_seq_cst) == seen)
                ::syscall(SYS_futex, &value_, FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
            sleepers_.fetch_sub(1, std::memory_order_seq_cst);
        }
    }

  private:
    // Some tens of microseconds, about the time a block's copy takes: waking a thread that sleeps
    // costs a virtual machine more than that, and without the spin a 1 GiB log took a fifth longer.
    static constexpr int kSpins = 2000;

    static void relax() {
#if defined(__SSE2__)
        _mm_pause();
#endif
    }

    std::atomic<std::uint32_t> value_{0};
    std::atomic<std::uint32_t> sleepers_{0};
};

}  // namespace bbs::zembran
