// The cost of one wave-scroller frame as terminal pixels: the encoding for each picture protocol at
// common cell sizes, with the median of the bytes a frame sends. Goals: kitty at most 2 KB a frame,
// sixel at most 8 KB, each encoded in at most 0.5 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "advert/wave_scroller.h"
#include "advert/wave_scroller_drawing.h"
#include "bench/support/bench_machine.h"
#include "display/pictures/graphics_renderer.h"
#include "display/terminal/pixels/pixel_frame_encoder.h"
#include "display/terminal/pixels/pixel_protocols.h"
#include "pc/clock.h"
#include "pc/display.h"
#include "pc/machine.h"

namespace {

using bench_support::NoDisplay;

// Frames of the scroller through its whole wave as the renderer draws them, so that the picture
// changes from one encoding to the next as it does on screen.
std::vector<display::pictures::RgbImage> scroller_frames() {
    pc::VirtualClock clock;
    NoDisplay display;
    pc::Machine pc(clock, display, bench_support::loaded_rom_or_exit());
    advert::WaveScroller scroller;
    advert::load_rom_font(pc, scroller);
    advert::build_wave_table(scroller);
    pc.set_video_mode(pc::VideoMode::Graphics320x200);
    std::vector<display::pictures::RgbImage> frames(51);
    std::uint8_t counter = 0;
    // Every frame is drawn, as on screen (the strips above and below each glyph erase what it
    // left one frame before); every fifth is kept.
    for (auto& frame : frames) {
        for (int step = 0; step < 5; ++step)
            advert::draw_scroller_frame(pc, scroller, counter++);
        display::pictures::render_graphics(pc.visible_state(), frame);
    }
    return frames;
}

void EncodeScrollerFrame(benchmark::State& bench,
                         const display::terminal::pixels::PixelProtocol* protocol,
                         int cell_width_px, int cell_height_px) {
    const auto frames = scroller_frames();
    display::terminal::pixels::PixelFrameEncoder encoder(protocol, 80, 25, cell_width_px,
                                                         cell_height_px);
    std::string out;
    std::vector<std::size_t> sizes;
    for (const auto& frame : frames) {
        out.clear();
        encoder.encode(frame, out);
        sizes.push_back(out.size());
    }
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    std::size_t next = 0;
    for (auto _ : bench) {
        out.clear();
        encoder.encode(frames[next], out);
        next = (next + 1) % frames.size();
        benchmark::DoNotOptimize(out.data());
    }
    bench.counters["bytes_per_frame"] = static_cast<double>(sizes[sizes.size() / 2]);
}

using display::terminal::pixels::kKittyGraphics;
using display::terminal::pixels::kSixelGraphics;
BENCHMARK_CAPTURE(EncodeScrollerFrame, sixel_10x20, &kSixelGraphics, 10, 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeScrollerFrame, sixel_8x16, &kSixelGraphics, 8, 16)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeScrollerFrame, kitty_10x20, &kKittyGraphics, 10, 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeScrollerFrame, kitty_8x16, &kKittyGraphics, 8, 16)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
