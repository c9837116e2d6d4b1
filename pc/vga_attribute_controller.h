#pragma once
// The VGA's attribute controller behind ports 3C0 and 3C1. In text mode its 16 palette registers
// choose the DAC entry that each of the 16 attribute colours shows.
//
// Port behaviour, as on the VGA: 3C0 is index and data in turn, kept apart by a flip-flop that a
// read of 3DA resets to "index". The index byte's bits 0-4 select a register, bit 5 lets the
// picture use the palette. Palette registers keep 6 bits. 3C1 reads the selected register; a read
// of 3C0 gives the index byte.

#include <array>
#include <cstdint>

namespace pc {

class VgaAttributeController {
  public:
    static constexpr int kPaletteRegisters = 16;
    static constexpr int kRegisters =
        0x15;  // palette 00-0F, then mode, overscan, plane, pan, colour

    void write(std::uint8_t value);                      // out 3C0
    std::uint8_t read_index() const { return index_; }   // in 3C0
    std::uint8_t read_data() const;                      // in 3C1
    void reset_flip_flop() { expecting_data_ = false; }  // a read of 3DA does this

    // The mapping of attribute colours 0 to 15 to DAC entries.
    std::array<std::uint8_t, kPaletteRegisters> palette() const;
    // What the video BIOS does when it sets a mode.
    void load_palette(const std::array<std::uint8_t, kPaletteRegisters>& palette);

  private:
    std::array<std::uint8_t, kRegisters> registers_{};
    std::uint8_t index_ = 0x20;
    bool expecting_data_ = false;
};

}  // namespace pc
