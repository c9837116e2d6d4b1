// The cost of one wave-scroller frame as terminal pixels: the encoding for each picture protocol at
// common cell sizes, with the bytes a frame sends. The goal is at most 30 % of one core while the
// scroller runs, at whatever frame rate between 20 and 70 a second the display keeps up.

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "advert/wave_scroller.h"
#include "advert/wave_scroller_drawing.h"
#include "bench/support/bench_machine.h"
#include "display/pictures/graphics_renderer.h"
#include "display/pixels/pixel_frame_encoder.h"
#include "pc/clock.h"
#include "pc/display.h"
#include "pc/machine.h"

namespace {

using bench_support::NoDisplay;

// A few successive frames of the scroller as the renderer draws them, so that the palette and the
// picture change from one encoding to the next as they do on screen.
std::array<display::pictures::RgbImage, 8> scroller_frames() {
    pc::VirtualClock clock;
    NoDisplay display;
    pc::Machine pc(clock, display, bench_support::loaded_rom_or_exit());
    advert::WaveScroller scroller;
    advert::LoadRomFont(pc, scroller);
    advert::BuildWaveTable(scroller);
    pc.set_video_mode(pc::VideoMode::Graphics320x200);
    std::array<display::pictures::RgbImage, 8> frames;
    std::uint8_t counter = 0;
    for (auto& frame : frames) {
        advert::DrawScrollerFrame(pc, scroller, counter);
        counter = static_cast<std::uint8_t>(counter + 5);
        display::pictures::render_graphics(pc.visible_state(), frame);
    }
    return frames;
}

void EncodeScrollerFrame(benchmark::State& bench, display::pixels::PixelProtocol protocol,
                         int cell_width_px, int cell_height_px) {
    const auto frames = scroller_frames();
    display::pixels::PixelFrameEncoder encoder(protocol, 80, 25, cell_width_px, cell_height_px);
    std::string out;
    std::size_t next = 0;
    double bytes = 0;
    for (auto _ : bench) {
        out.clear();
        encoder.encode(frames[next], out);
        next = (next + 1) % frames.size();
        bytes += static_cast<double>(out.size());
        benchmark::DoNotOptimize(out.data());
    }
    bench.counters["bytes_per_frame"] =
        benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
}

using display::pixels::PixelProtocol;
BENCHMARK_CAPTURE(EncodeScrollerFrame, sixel_10x20, PixelProtocol::Sixel, 10, 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeScrollerFrame, sixel_8x16, PixelProtocol::Sixel, 8, 16)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeScrollerFrame, kitty_10x20, PixelProtocol::Kitty, 10, 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeScrollerFrame, kitty_8x16, PixelProtocol::Kitty, 8, 16)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
