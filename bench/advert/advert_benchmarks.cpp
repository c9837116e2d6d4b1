// The advert's per-frame work on the host: one framed-screen banner pass (its 45 or 55 Sparkle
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
    advert::StartConsole(*machine.pc, state.console);
    advert::SetWindow(*machine.pc, state.console, 8, 6, 71, 15);
    advert::SetAttribute(state.console, 0x07);
    advert::ClearScreen(*machine.pc, state.console);
    for (auto _ : bench) {
        benchmark::DoNotOptimize(advert::FramedScreenPass(*machine.pc, state));
    }
}
BENCHMARK(FramedBannerPass);

void WaveScrollerFrame(benchmark::State& bench) {
    BenchMachine machine;
    advert::WaveScroller scroller;
    advert::LoadRomFont(*machine.pc, scroller);
    advert::BuildWaveTable(scroller);
    machine.pc->set_video_mode(pc::VideoMode::Graphics320x200);
    std::uint8_t frame = 0;
    for (auto _ : bench) {
        advert::DrawScrollerFrame(*machine.pc, scroller, frame++);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(WaveScrollerFrame);

}  // namespace

BENCHMARK_MAIN();
