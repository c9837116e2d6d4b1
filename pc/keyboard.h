#pragma once
// The BIOS keyboard buffer: the keys typed but not yet read by the program, each a 16-bit word with
// the scan code in the high byte and the character code in the low byte (0 for extended keys such
// as the arrows and function keys).

#include <array>
#include <cstdint>

namespace pc {

class Keyboard {
  public:
    // The BIOS keeps a ring of 16 words and leaves one free to tell full from empty.
    static constexpr int kCapacity = 15;

    // Puts a key at the end of the buffer. A full buffer drops the key (the PC beeps) and gives
    // false.
    bool press(std::uint16_t key);
    bool has_key() const { return head_ != tail_; }
    int size() const { return (tail_ + kRingWords - head_) % kRingWords; }
    // The key that the next take() returns; has_key() must be true.
    std::uint16_t peek() const { return ring_[head_]; }
    // Removes and returns the oldest key; has_key() must be true.
    std::uint16_t take();
    void clear() { head_ = tail_ = 0; }

  private:
    static constexpr int kRingWords = kCapacity + 1;
    std::array<std::uint16_t, kRingWords> ring_{};
    int head_ = 0;  // oldest key
    int tail_ = 0;  // where the next key goes
};

}  // namespace pc
