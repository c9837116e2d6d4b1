#pragma once
// The keys a caller has typed that the program has not been given yet. The program only ever asks
// whether a key is waiting, so a few are all it needs: a caller who types faster than it reads
// loses what overflows, as on the PC, and never makes the queue grow.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "pc/keyboard.h"

namespace display::terminal::connection {

class KeyQueue {
  public:
    // Twice the BIOS buffer: the keys typed between two looks at the keyboard.
    static constexpr std::size_t kCapacity = 2 * pc::Keyboard::kCapacity;

    // False when the queue is full and the key is dropped.
    bool push(std::uint16_t key) {
        if (size_ == kCapacity) return false;
        keys_[size_++] = key;
        return true;
    }
    bool empty() const { return size_ == 0; }
    // Drops the keys after the first `count`.
    void keep_first(std::size_t count) { size_ = std::min(size_, count); }
    std::size_t size() const { return size_; }
    std::uint16_t operator[](std::size_t index) const { return keys_[index]; }

    // Presses the keys in the order typed; a full keyboard drops the rest, as on the PC.
    void deliver(pc::Keyboard& keyboard) {
        for (std::size_t i = 0; i < size_; ++i)
            keyboard.press(keys_[i]);
        size_ = 0;
    }

  private:
    std::array<std::uint16_t, kCapacity> keys_{};
    std::size_t size_ = 0;
};

}  // namespace display::terminal::connection
