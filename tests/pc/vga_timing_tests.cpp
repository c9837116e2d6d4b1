/*
 * Checks the VGA timing functions against worked times, with frames of 449 lines whose first two
 * are the vertical retrace. Line starts are rounded up to whole nanoseconds, so the first three
 * edges are tested on both sides: the nanosecond before an edge still belongs to the old state,
 * the edge itself to the new one.
 */
#include "pc/vga_timing.h"

#include <gtest/gtest.h>

namespace {

using namespace pc::vga_timing;

struct RetraceAt {
    std::uint64_t ns;
    bool in_retrace;
    std::uint64_t next_edge_ns;
};

// Line n begins at the first whole nanosecond >= n * 32,000,000 / 1,007: line 2 at 63,556 ns,
// line 449 (frame 1) at 14,268,124 ns, line 451 at 14,331,679 ns, line 898 at 28,536,247 ns.
constexpr RetraceAt kRetraceTimes[] = {
    {0, true, 63'556},
    {63'555, true, 63'556},
    {63'556, false, 14'268'124},
    {14'268'123, false, 14'268'124},
    {14'268'124, true, 14'331'679},
    {14'331'678, true, 14'331'679},
    {14'331'679, false, 28'536'247},
    {28'536'247, true, 28'599'802},
};

TEST(VgaTiming, RetraceBitAndItsNextEdgeAtExactTimes) {
    for (const RetraceAt& row : kRetraceTimes) {
        EXPECT_EQ(in_vertical_retrace(row.ns), row.in_retrace) << row.ns;
        EXPECT_EQ(next_retrace_edge_ns(row.ns), row.next_edge_ns) << row.ns;
    }
}

TEST(VgaTiming, RetraceLastsTwoLinesOfThirtyOnePointSevenEightMicroseconds) {
    EXPECT_EQ(line_start_ns(1), 31'778u);
    EXPECT_EQ(retrace_start_ns(1), 14'268'124u);
    // Two lines last 63,555.11 ns, so with both ends rounded up a retrace takes 63,555 or 63,556
    // ns: 63,555 here, 63,556 in frame 0.
    EXPECT_EQ(next_retrace_edge_ns(retrace_start_ns(1000)) - retrace_start_ns(1000), 63'555u);
}

TEST(VgaTiming, SeventyPointZeroEightSixFramesASecond) {
    EXPECT_EQ(frame_at(1'000'000'000), 70u);
    EXPECT_EQ(frame_at(1'000'000'000'000), 70'086u);  // 70.0863 Hz
    EXPECT_EQ(frame_at(retrace_start_ns(123'456) - 1), 123'455u);
    EXPECT_EQ(frame_at(retrace_start_ns(123'456)), 123'456u);
}

}  // namespace
