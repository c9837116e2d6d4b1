#include "pc/clock.h"

namespace pc {

void VirtualClock::idle_until(std::uint64_t deadline_ns) {
    if (deadline_ns > now_ns_) now_ns_ = deadline_ns;
}

}  // namespace pc
