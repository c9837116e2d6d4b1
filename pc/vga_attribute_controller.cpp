#include "pc/vga_attribute_controller.h"

namespace pc {
namespace {

constexpr std::uint8_t kIndexBits = 0x1F;
constexpr std::uint8_t kPaletteBits = 0x3F;

}  // namespace

void VgaAttributeController::write(std::uint8_t value) {
    if (!expecting_data_) {
        index_ = value & 0x3F;
        expecting_data_ = true;
        return;
    }
    expecting_data_ = false;
    const std::uint8_t selected = index_ & kIndexBits;
    if (selected >= kRegisters) return;
    registers_[selected] = selected < kPaletteRegisters ? (value & kPaletteBits) : value;
}

std::uint8_t VgaAttributeController::read_data() const {
    const std::uint8_t selected = index_ & kIndexBits;
    return selected < kRegisters ? registers_[selected] : 0xFF;
}

std::array<std::uint8_t, VgaAttributeController::kPaletteRegisters>
VgaAttributeController::palette() const {
    std::array<std::uint8_t, kPaletteRegisters> mapping{};
    for (int i = 0; i < kPaletteRegisters; ++i)
        mapping[i] = registers_[i];
    return mapping;
}

void VgaAttributeController::load_palette(
    const std::array<std::uint8_t, kPaletteRegisters>& palette) {
    for (int i = 0; i < kPaletteRegisters; ++i)
        registers_[i] = palette[i] & kPaletteBits;
}

}  // namespace pc
