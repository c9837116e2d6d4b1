#include "pc/vga_dac.h"

namespace pc {
namespace {

constexpr std::uint8_t kComponentMask = 0x3F;  // the DAC keeps 6 bits per component

}  // namespace

void VgaDac::write_read_index(std::uint8_t index) {
    read_index_ = index;
    write_index_ = static_cast<std::uint8_t>(index + 1);
    component_ = 0;
    direction_ = Direction::Read;
}

void VgaDac::write_write_index(std::uint8_t index) {
    write_index_ = index;
    component_ = 0;
    direction_ = Direction::Write;
}

void VgaDac::write_data(std::uint8_t value) {
    value &= kComponentMask;
    if (component_ < 2) {
        write_latch_[component_++] = value;
        return;
    }
    entries_[write_index_] = DacColour{write_latch_[0], write_latch_[1], value};
    ++write_index_;
    component_ = 0;
}

std::uint8_t VgaDac::read_data() {
    const DacColour& entry = entries_[read_index_];
    const std::uint8_t value = component_ == 0   ? entry.red
                               : component_ == 1 ? entry.green
                                                 : entry.blue;
    if (++component_ == 3) {
        component_ = 0;
        ++read_index_;
    }
    return value;
}

std::uint8_t VgaDac::read_state() const {
    return static_cast<std::uint8_t>(direction_);
}

void VgaDac::load(std::span<const DacColour> colours, std::uint8_t first) {
    std::size_t index = first;
    for (const DacColour& colour : colours) {
        if (index >= entries_.size()) break;
        entries_[index++] = DacColour{static_cast<std::uint8_t>(colour.red & kComponentMask),
                                      static_cast<std::uint8_t>(colour.green & kComponentMask),
                                      static_cast<std::uint8_t>(colour.blue & kComponentMask)};
    }
}

}  // namespace pc
