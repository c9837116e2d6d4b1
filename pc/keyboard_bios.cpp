// Int 16h: the keyboard BIOS services, and the keys arriving from the display.

#include "pc/key_names.h"
#include "pc/machine.h"
#include "pc/vga_timing.h"

namespace pc {
namespace {

constexpr int kBreakExitCode = 130;  // as a shell reports a program ended by Ctrl-C

}  // namespace

void Machine::look_at_keyboard() {
    show_frames_due();
    display_.deliver_keys(clock_.now_ns() / 1000, keyboard_);
    if (!break_checking_ || !keyboard_.has_key()) return;
    const std::uint16_t next = keyboard_.peek();
    if (next == kKeyCtrlC || next == kKeyCtrlBreak) {
        keyboard_.take();
        throw StopRun{kBreakExitCode, "^C"};
    }
}

bool Machine::key_waiting() {
    const bool polling_again = previous_was_poll_ && last_key_test_failed_;
    look_at_keyboard();
    // Failing again straight away: sleep until the retrace bit next changes before asking the
    // display again, so that a polling loop costs nothing and still sees a key at most one frame
    // late.
    if (!keyboard_.has_key() && polling_again) {
        idle_until(vga_timing::next_retrace_edge_ns(clock_.now_ns()));
        look_at_keyboard();
    }
    const bool waiting = keyboard_.has_key();
    last_key_test_failed_ = !waiting;
    previous_was_poll_ = !waiting;
    return waiting;
}

std::uint16_t Machine::read_key() {
    note_operation();
    look_at_keyboard();
    while (!keyboard_.has_key()) {
        idle_until(vga_timing::retrace_start_ns(frames_shown_ + 1));
        look_at_keyboard();
    }
    return keyboard_.take();
}

}  // namespace pc
