// Power-on, the memory map, machine time and the frames handed to the display.

#include "pc/machine.h"

#include <algorithm>

#include "pc/vga_timing.h"

namespace pc {
namespace {

constexpr std::uint32_t kGraphicsMemoryStart = 0xA0000;
constexpr std::uint32_t kTextMemoryStart = 0xB8000;
constexpr std::uint32_t kRomStart = 0xC0000;
constexpr std::uint32_t kAddressMask = 0xFFFFF;  // 20 address lines: FFFF:0010 wraps to 0
constexpr std::uint8_t kOpenBus = 0xFF;

// Segments overlap, so different pairs can name one byte: B800:0010 and B801:0000 both give
// 0xB8010.
std::uint32_t linear_address(FarPointer address) {
    return (static_cast<std::uint32_t>(address.segment) * 16 + address.offset) & kAddressMask;
}

}  // namespace

// Frames already begun on the clock count as shown, so a clock that has been running for a while
// does not set off a burst of old frames.
Machine::Machine(Clock& clock, Display& display, VgaRom rom)
    : clock_(clock),
      display_(display),
      rom_(std::move(rom)),
      frames_shown_(vga_timing::frame_at(clock.now_ns())) {
    set_video_mode(VideoMode::Text80x25);
}

std::uint8_t Machine::read_memory(FarPointer address) {
    note_operation();
    const std::uint32_t linear = linear_address(address);
    // The 64 KiB array ends just below 0xB0000; from there up to 0xB8000 nothing is mapped, so
    // reads fall through to kOpenBus.
    if (linear >= kGraphicsMemoryStart && linear < kGraphicsMemoryStart + graphics_memory_.size()) {
        return graphics_memory_[linear - kGraphicsMemoryStart];
    }
    if (linear >= kTextMemoryStart && linear < kTextMemoryStart + text_memory_.size()) {
        return text_memory_[linear - kTextMemoryStart];
    }
    if (linear >= kRomStart && linear < kRomStart + rom_.bytes().size()) {
        return rom_.bytes()[linear - kRomStart];
    }
    return kOpenBus;
}

void Machine::write_memory(FarPointer address, std::uint8_t value) {
    note_operation();
    const std::uint32_t linear = linear_address(address);
    if (linear >= kGraphicsMemoryStart && linear < kGraphicsMemoryStart + graphics_memory_.size()) {
        graphics_memory_[linear - kGraphicsMemoryStart] = value;
        graphics_memory_changed_ = true;
        return;
    }
    if (linear >= kTextMemoryStart && linear < kTextMemoryStart + text_memory_.size()) {
        text_memory_[linear - kTextMemoryStart] = value;
        text_memory_changed_ = true;
    }
}

std::span<std::uint8_t, kTextMemoryBytes> Machine::text_memory() {
    note_operation();
    // Writes through the span cannot be noticed, so the memory counts as changed as soon as it is
    // handed out. Once a copy clears the flag, later writes through the same span go unmarked.
    text_memory_changed_ = true;
    return std::span<std::uint8_t, kTextMemoryBytes>(text_memory_.data(), kTextMemoryBytes);
}

std::span<std::uint8_t, kGraphicsMemoryBytes> Machine::graphics_memory() {
    note_operation();
    graphics_memory_changed_ = true;
    return std::span<std::uint8_t, kGraphicsMemoryBytes>(graphics_memory_.data(),
                                                         kGraphicsMemoryBytes);
}

// Refreshing visible_ here also clears the change flags; the next retrace loses nothing, because
// show_frames_due() hands out the same object.
const VisibleState& Machine::visible_state() {
    const std::uint64_t now = clock_.now_ns();
    fill_visible_state(vga_timing::frame_at(now), now);
    return visible_;
}

void Machine::fill_visible_state(std::uint64_t frame, std::uint64_t time_ns) {
    // Blinking characters and the cursor are on for 16 frames, then off for 16.
    constexpr std::uint64_t kBlinkHalfPeriodFrames = 16;
    visible_.mode = mode_;
    if (text_memory_changed_) {
        std::copy_n(text_memory_.begin(), kTextMemoryBytes, visible_.text.begin());
        text_memory_changed_ = false;
    }
    if (graphics_memory_changed_) {
        std::copy_n(graphics_memory_.begin(), kGraphicsMemoryBytes, visible_.graphics.begin());
        graphics_memory_changed_ = false;
    }
    visible_.dac = dac_.entries();
    visible_.text_colour_to_dac = attribute_controller_.palette();
    visible_.cursor_column = static_cast<std::uint8_t>(cursor_.column + 1);
    visible_.cursor_row = static_cast<std::uint8_t>(cursor_.row + 1);
    // Frames 0 to 15 divide to 0 (on), 16 to 31 to 1 (off), and frame 32 turns it on again.
    visible_.blink_on = (frame / kBlinkHalfPeriodFrames) % 2 == 0;
    visible_.frame = frame;
    visible_.time_us = time_ns / 1000;
}

void Machine::show_frames_due() {
    const std::uint64_t frame_now = vga_timing::frame_at(clock_.now_ns());
    while (frames_shown_ < frame_now) {
        // Counted before the display is called, so a StopRun thrown from show_frame() does not
        // leave this frame to be shown twice.
        ++frames_shown_;
        // Each frame carries its own retrace start as its time, even when several are caught up at
        // once; the memory contents are those of now.
        fill_visible_state(frames_shown_, vga_timing::retrace_start_ns(frames_shown_));
        display_.show_frame(visible_);
    }
}

void Machine::idle_until(std::uint64_t deadline_ns) {
    // Catching up first makes frames_shown_ + 1 the next retrace to come, which the loop relies on
    // to choose how far to sleep.
    show_frames_due();
    while (clock_.now_ns() < deadline_ns) {
        const std::uint64_t next_retrace = vga_timing::retrace_start_ns(frames_shown_ + 1);
        // Stops at each retrace on the way, so frames reach the display as they begin and not in
        // one batch at the deadline.
        clock_.idle_until(std::min(next_retrace, deadline_ns));
        show_frames_due();
    }
}

}  // namespace pc
