#pragma once
// The retrace that a display takes a snapshot asked for at machine time ms at: the first that
// starts at or after it.

#include <cstdint>

#include "pc/vga_timing.h"

namespace display::testing {

inline std::uint64_t snapshot_frame(std::uint64_t ms) {
    const std::uint64_t ns = ms * 1'000'000;
    std::uint64_t frame = pc::vga_timing::frame_at(ns);
    if (pc::vga_timing::retrace_start_ns(frame) < ns) ++frame;
    return frame;
}

}  // namespace display::testing
