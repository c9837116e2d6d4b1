// The terminal displays' per-frame work: the cell screen of one frame, for the advert's text
// screen, its wave scroller and the uniform field of the scroller's closing fade. At 70 frames a
// second a build of 700 us would take 5 % of a core; each should stay far below that.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

#include "advert/wave_scroller.h"
#include "advert/wave_scroller_drawing.h"
#include "bench/support/bench_machine.h"
#include "display/cells/cell_screen_builder.h"
#include "display/cells/rom_glyphs.h"
#include "display/pictures/gif_recorder.h"
#include "display/pictures/rom_font.h"
#include "pc/clock.h"
#include "pc/display.h"
#include "pc/machine.h"
#include "pc/vga_palettes.h"

namespace {

using bench_support::NoDisplay;

struct Bench {
    pc::VirtualClock clock;
    NoDisplay display;
    std::optional<pc::Machine> pc;
    pc::VisibleState state;

    Bench() { pc.emplace(clock, display, bench_support::loaded_rom_or_exit()); }
    display::cells::Font8x8 font() const { return display::cells::font_8x8_of(pc->rom()); }
};

display::cells::CellScreenOptions options_of(const benchmark::State& bench) {
    if (bench.range(0) == 0) return {display::cells::CellColours::Rgb24, false};
    return {display::cells::CellColours::Standard16, bench.range(0) == 2};
}

void TextScreenCells(benchmark::State& bench) {
    Bench b;
    b.state.mode = pc::VideoMode::Text80x25;
    const auto ega = pc::ega_palette();
    std::ranges::copy(ega, b.state.dac.begin());
    b.state.text_colour_to_dac = pc::kTextColourToDac;
    for (int i = 0; i < pc::kTextMemoryBytes; ++i)
        b.state.text[i] = static_cast<std::uint8_t>(i * 37);
    display::cells::CellScreenBuilder builder(b.font(), options_of(bench));
    display::cells::CellScreen screen;
    for (auto _ : bench) {
        builder.build(b.state, screen);
        benchmark::DoNotOptimize(screen);
    }
}
BENCHMARK(TextScreenCells)->Arg(0)->Arg(1)->Arg(2);

void WaveScrollerCells(benchmark::State& bench) {
    Bench b;
    advert::WaveScroller scroller;
    advert::load_rom_font(*b.pc, scroller);
    advert::build_wave_table(scroller);
    b.pc->set_video_mode(pc::VideoMode::Graphics320x200);
    b.state.mode = pc::VideoMode::Graphics320x200;
    b.state.dac = pc::vga_default_palette();
    display::cells::CellScreenBuilder builder(b.font(), options_of(bench));
    display::cells::CellScreen screen;
    std::uint8_t frame = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        advert::draw_scroller_frame(*b.pc, scroller, frame++);
        std::ranges::copy(b.pc->graphics_memory(), b.state.graphics.begin());
        bench.ResumeTiming();
        builder.build(b.state, screen);
        benchmark::DoNotOptimize(screen);
    }
}
BENCHMARK(WaveScrollerCells)->Arg(0)->Arg(1)->Arg(2);

// One retrace into the GIF recording, two hundredths after the one before so that each is a frame:
// 50 streaming characters and a banner row that moves (the framed screen, arg 0), every colour
// changed (a fade step, arg 1), or the scroller's next frame (arg 2). The file goes to /dev/null.
void RecordedFrames(benchmark::State& bench) {
    Bench b;
    const auto font = display::pictures::font_8x16_of(b.pc->rom());
    auto recorder = display::pictures::GifRecorder::open("/dev/null", font);
    if (!recorder.ok()) {
        bench.SkipWithError(recorder.error().text.c_str());
        return;
    }
    advert::WaveScroller scroller;
    advert::load_rom_font(*b.pc, scroller);
    advert::build_wave_table(scroller);
    const auto ega = pc::ega_palette();
    std::ranges::copy(ega, b.state.dac.begin());
    b.state.text_colour_to_dac = pc::kTextColourToDac;
    if (bench.range(0) == 2) {
        b.pc->set_video_mode(pc::VideoMode::Graphics320x200);
        b.state.mode = pc::VideoMode::Graphics320x200;
        b.state.dac = pc::vga_default_palette();
    }
    std::uint32_t seed = 1;
    std::uint8_t frame = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        b.state.time_us += 20'000;
        if (bench.range(0) == 0) {
            for (int i = 0; i < 50; ++i) {
                seed = seed * 134775813u + 1;
                b.state.text[((6 + seed % 10) * 80 + 8 + (seed >> 8) % 64) * 2] =
                    static_cast<std::uint8_t>(seed >> 16);
            }
            std::rotate(&b.state.text[23 * 160], &b.state.text[23 * 160 + 2],
                        &b.state.text[24 * 160]);
        } else if (bench.range(0) == 1) {
            for (auto& colour : b.state.dac)
                colour.red = static_cast<std::uint8_t>((colour.red + 1) % 64);
        } else {
            advert::draw_scroller_frame(*b.pc, scroller, frame++);
            std::ranges::copy(b.pc->graphics_memory(), b.state.graphics.begin());
        }
        bench.ResumeTiming();
        const auto status = recorder.value()->record(b.state);
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(RecordedFrames)->Arg(0)->Arg(1)->Arg(2);

void UniformFieldCells(benchmark::State& bench) {
    Bench b;
    b.state.mode = pc::VideoMode::Graphics320x200;
    b.state.dac = pc::vga_default_palette();
    b.state.graphics.fill(7);
    display::cells::CellScreenBuilder builder(b.font(), options_of(bench));
    display::cells::CellScreen screen;
    for (auto _ : bench) {
        builder.build(b.state, screen);
        benchmark::DoNotOptimize(screen);
    }
}
BENCHMARK(UniformFieldCells)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
