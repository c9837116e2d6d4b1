// The advert's per-frame work on the host: one framed-screen banner pass (its 45 or 55 sparkle
// calls, two row shifts and the retrace wait, which on the virtual clock costs no waiting) and one
// frame of the wave scroller. Each has to fit well inside a display frame of 14.27 ms.

#include <benchmark/benchmark.h>

#include <optional>

#include "advert/advert_state.h"
#include "advert/banner_screens.h"
#include "advert/wave_scroller.h"
#include "advert/wave_scroller_drawing.h"
#include "bench/support/bench_machine.h"
#include "pc/clock.h"
#include "pc/display.h"
#include "pc/machine.h"

namespace {

using bench_support::NoDisplay;

struct BenchMachine {
    pc::VirtualClock clock;
    NoDisplay display;
    std::optional<pc::Machine> pc;

    BenchMachine() { pc.emplace(clock, display, bench_support::loaded_rom_or_exit()); }
};

void FramedBannerPass(benchmark::State& bench) {
    BenchMachine machine;
    advert::AdvertState state;
    advert::start_console(*machine.pc, state.console);
    advert::set_window(*machine.pc, state.console, 8, 6, 71, 15);
    advert::set_attribute(state.console, 0x07);
    advert::clear_screen(*machine.pc, state.console);
    for (auto _ : bench) {
        benchmark::DoNotOptimize(advert::framed_screen_pass(*machine.pc, state));
    }
}
BENCHMARK(FramedBannerPass);

void WaveScrollerFrame(benchmark::State& bench) {
    BenchMachine machine;
    advert::WaveScroller scroller;
    advert::load_rom_font(*machine.pc, scroller);
    advert::build_wave_table(scroller);
    machine.pc->set_video_mode(pc::VideoMode::Graphics320x200);
    std::uint8_t frame = 0;
    for (auto _ : bench) {
        advert::draw_scroller_frame(*machine.pc, scroller, frame++);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(WaveScrollerFrame);

}  // namespace

BENCHMARK_MAIN();
