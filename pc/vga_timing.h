#pragma once
// When the VGA's beam is where, in machine time. Both modes the machine offers (03h and 13h) scan
// 400 visible lines in a 449-line frame with a 25.175 MHz dot clock and 800 dots a line: a line of
// 31.78 us and 70.086 frames a second. The arithmetic stays in integers: a line lasts exactly
// 32,000,000 / 1,007 ns, a frame 449 times that (14,268,123.1 ns).
//
// Products stay within 64 bits for about 200 days of machine time.
//
// Power-on is the start of line 0, which is the start of the vertical retrace of frame 0. Frame n's
// retrace begins with line 449 n and lasts 2 lines; that is when bit 3 of port 3DA reads 1.

#include <cstdint>

namespace pc::vga_timing {

inline constexpr std::uint64_t kLinesPerFrame = 449;
inline constexpr std::uint64_t kRetraceLines = 2;
inline constexpr std::uint64_t kLineNsNumerator = 32'000'000;  // 800 dots / 25.175 MHz ...
inline constexpr std::uint64_t kLineNsDenominator = 1'007;     // ... = 32,000,000 / 1,007 ns

// The line the beam is on at machine time ns (lines counted from power-on).
constexpr std::uint64_t line_at(std::uint64_t ns) {
    return ns * kLineNsDenominator / kLineNsNumerator;
}

// The first whole nanosecond at which line `line` has begun.
constexpr std::uint64_t line_start_ns(std::uint64_t line) {
    return (line * kLineNsNumerator + kLineNsDenominator - 1) / kLineNsDenominator;
}

// The frame whose retrace began last at or before ns (0 until the first retrace after power-on).
constexpr std::uint64_t frame_at(std::uint64_t ns) {
    return line_at(ns) / kLinesPerFrame;
}

constexpr std::uint64_t retrace_start_ns(std::uint64_t frame) {
    return line_start_ns(frame * kLinesPerFrame);
}

constexpr bool in_vertical_retrace(std::uint64_t ns) {
    return line_at(ns) % kLinesPerFrame < kRetraceLines;
}

// The first time after ns at which the retrace bit changes: the end of the retrace under way, or
// the start of the next one.
constexpr std::uint64_t next_retrace_edge_ns(std::uint64_t ns) {
    const std::uint64_t line = line_at(ns);
    const std::uint64_t frame_first_line = line - line % kLinesPerFrame;
    if (line % kLinesPerFrame < kRetraceLines)
        return line_start_ns(frame_first_line + kRetraceLines);
    return line_start_ns(frame_first_line + kLinesPerFrame);
}

}  // namespace pc::vga_timing
