/*
 * Moves keys through a ring in which equal indices mean empty.
 */
#include "pc/keyboard.h"

namespace pc {

bool Keyboard::press(std::uint16_t key) {
    const int next_tail = (tail_ + 1) % kRingWords;
    // With head_ 0 and tail_ 15 the next tail wraps to 0, so a sixteenth key is refused.
    if (next_tail == head_) return false;
    ring_[tail_] = key;
    tail_ = next_tail;
    return true;
}

std::uint16_t Keyboard::take() {
    const std::uint16_t key = ring_[head_];
    head_ = (head_ + 1) % kRingWords;
    return key;
}

}  // namespace pc
