// The DOS services the machine offers: the millisecond wait and break checking.

#include "pc/machine.h"

namespace pc {

void Machine::wait_ms(std::uint32_t ms) {
    note_operation();
    constexpr std::uint64_t kNsPerMs = 1'000'000;
    idle_until(clock_.now_ns() + ms * kNsPerMs);
}

void Machine::set_break_checking(bool on) {
    note_operation();
    break_checking_ = on;
}

}  // namespace pc
