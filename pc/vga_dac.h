#pragma once
// The VGA's colour look-up table (the DAC) behind ports 3C7, 3C8 and 3C9: 256 entries of red, green
// and blue, 6 bits each.
//
// Port behaviour, as on the VGA: 3C8 sets the index of the entry to write, 3C7 the index of the
// entry to read; 3C9 then moves one component at a time, red, green, blue, and after blue the index
// moves on to the next entry (255 wraps to 0). Written values keep their low 6 bits. A write
// becomes visible only when its blue arrives: red and green wait in a latch. Writing either index
// starts a new entry at red. Reading 3C7 tells which index was set last (3 read, 0 write); reading
// 3C8 gives the write index, which after a read index v is v + 1 (the VGA keeps one address that
// has moved past the entry it fetched for reading).

#include <array>
#include <cstdint>
#include <span>

#include "pc/visible_state.h"

namespace pc {

class VgaDac {
  public:
    void write_read_index(std::uint8_t index);                      // out 3C7
    void write_write_index(std::uint8_t index);                     // out 3C8
    void write_data(std::uint8_t value);                            // out 3C9
    std::uint8_t read_data();                                       // in 3C9
    std::uint8_t read_state() const;                                // in 3C7
    std::uint8_t read_write_index() const { return write_index_; }  // in 3C8

    const std::array<DacColour, kDacEntries>& entries() const { return entries_; }
    // What the video BIOS does when it sets a mode: loads entries from first on, directly.
    void load(std::span<const DacColour> colours, std::uint8_t first = 0);

  private:
    enum class Direction : std::uint8_t { Write = 0x00, Read = 0x03 };
    std::array<DacColour, kDacEntries> entries_{};
    std::uint8_t read_index_ = 0;
    std::uint8_t write_index_ = 0;
    std::uint8_t component_ = 0;                 // 0 red, 1 green, 2 blue: the next transfer on 3C9
    std::array<std::uint8_t, 2> write_latch_{};  // red and green waiting for blue
    Direction direction_ = Direction::Write;
};

}  // namespace pc
