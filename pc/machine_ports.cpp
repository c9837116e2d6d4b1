// The I/O ports of the machine: the VGA's attribute controller, DAC and input status register.

#include "pc/machine.h"
#include "pc/vga_timing.h"

namespace pc {
namespace {

constexpr std::uint8_t kUnknownPortValue = 0xFF;

}  // namespace

std::uint8_t Machine::read_port(std::uint16_t port) {
    show_frames_due();
    if (port == ports::kInputStatus1) return read_input_status();
    note_operation();
    switch (port) {
        case ports::kAttributeController:
            return attribute_controller_.read_index();
        case ports::kAttributeControllerRead:
            return attribute_controller_.read_data();
        case ports::kDacState:
            return dac_.read_state();
        case ports::kDacWriteIndex:
            return dac_.read_write_index();
        case ports::kDacData:
            return dac_.read_data();
        default:
            return kUnknownPortValue;
    }
}

void Machine::write_port(std::uint16_t port, std::uint8_t value) {
    show_frames_due();
    note_operation();
    switch (port) {
        case ports::kAttributeController:
            attribute_controller_.write(value);
            return;
        case ports::kDacReadIndex:
            dac_.write_read_index(value);
            return;
        case ports::kDacWriteIndex:
            dac_.write_write_index(value);
            return;
        case ports::kDacData:
            dac_.write_data(value);
            return;
        default:
            return;
    }
}

std::uint8_t Machine::input_status_at(std::uint64_t ns) const {
    // The picture is not being drawn during the retrace either, hence bit 0 with bit 3.
    constexpr std::uint8_t kInRetrace = ports::kVerticalRetraceBit | ports::kDisplayInactiveBit;
    return vga_timing::in_vertical_retrace(ns) ? kInRetrace : 0;
}

std::uint8_t Machine::read_input_status() {
    const std::uint64_t now = clock_.now_ns();
    std::uint8_t value = input_status_at(now);
    // Polling again for the same value: nothing can change before the next edge of the retrace, so
    // sleep until then and give the value that the edge brings (even when a real clock wakes a
    // little later).
    if (previous_was_poll_ && value == last_input_status_) {
        const std::uint64_t edge = vga_timing::next_retrace_edge_ns(now);
        idle_until(edge);
        value = input_status_at(edge);
    }
    previous_was_poll_ = true;
    last_input_status_ = value;
    attribute_controller_.reset_flip_flop();
    return value;
}

}  // namespace pc
