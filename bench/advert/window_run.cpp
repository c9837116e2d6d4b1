// The advert in the window display on the real clock, measured: the CPU time the process spends per
// second of run time and the time from each retrace to its present, for the framed text screen and
// for the wave scroller. Keys are pressed by the display's key script to move from one to the
// other. Needs an X display (bench/advert/window runs it under Xvfb). Usage: advert_window_run
// [SECONDS per phase, default 10]

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "advert/run_sequence.h"
#include "bench/support/bench_machine.h"
#include "display/display_settings.h"
#include "display/pictures/rom_font.h"
#include "display/run_machine.h"
#include "display/stop_signals.h"
#include "display/window/sdl_screen.h"
#include "display/window/window_display.h"
#include "display/window/window_geometry.h"
#include "display/window/window_launch.h"
#include "display/window/window_settings.h"
#include "pc/clock.h"
#include "pc/stop_run.h"
#include "pc/vga_rom.h"

namespace {

using display::window::WindowStats;

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One stretch of the run between two retraces: CPU and presents over it.
struct Phase {
    explicit Phase(const char* phase_name) : name(phase_name) {}
    const char* name;
    double start_cpu = 0;
    std::uint64_t start_us = 0;
    WindowStats start_stats;
    bool started = false;
    bool done = false;

    void begin(std::uint64_t now_us, const WindowStats& stats) {
        start_cpu = cpu_seconds();
        start_us = now_us;
        start_stats = stats;
        started = true;
    }
    void end(std::uint64_t now_us, const WindowStats& stats) {
        const double seconds = static_cast<double>(now_us - start_us) / 1e6;
        const double cpu = cpu_seconds() - start_cpu;
        const std::uint64_t presented = stats.frames_presented - start_stats.frames_presented;
        const double mean_ms =
            presented == 0
                ? 0
                : static_cast<double>(stats.total_latency_ns - start_stats.total_latency_ns) /
                      static_cast<double>(presented) / 1e6;
        std::printf(
            "%-12s %5.1f s  CPU %5.2f %% of a core  presented %llu, dropped %llu, unchanged %llu  "
            "retrace to present: mean %.3f ms, max over the run %.3f ms\n",
            name, seconds, 100 * cpu / seconds, static_cast<unsigned long long>(presented),
            static_cast<unsigned long long>(stats.frames_dropped - start_stats.frames_dropped),
            static_cast<unsigned long long>(stats.frames_unchanged - start_stats.frames_unchanged),
            mean_ms, static_cast<double>(stats.max_latency_ns) / 1e6);
        done = true;
    }
};

// Passes everything to the window and watches the run: the framed screen is measured from 3 s
// (after the greeting), the scroller from 1 s after mode 0x13 appears; the run stops after both.
class MeasuringDisplay final : public pc::Display {
  public:
    MeasuringDisplay(display::window::WindowDisplay& window, std::uint64_t phase_us)
        : window_(window), phase_us_(phase_us) {}

    void show_frame(const pc::VisibleState& state) override {
        window_.show_frame(state);
        const std::uint64_t now = state.time_us;
        if (!text_.started && now >= 3'000'000) text_.begin(now, window_.stats());
        if (text_.started && !text_.done && now >= text_.start_us + phase_us_)
            text_.end(now, window_.stats());
        if (state.mode == pc::VideoMode::Graphics320x200 && !graphics_seen_us_)
            graphics_seen_us_ = now;
        if (graphics_seen_us_ && !scroller_.started && now >= *graphics_seen_us_ + 1'000'000)
            scroller_.begin(now, window_.stats());
        if (scroller_.started && now >= scroller_.start_us + phase_us_) {
            scroller_.end(now, window_.stats());
            throw pc::StopRun{0, ""};
        }
    }
    void deliver_keys(std::uint64_t now_us, pc::Keyboard& keyboard) override {
        window_.deliver_keys(now_us, keyboard);
    }
    void finish(const pc::VisibleState& state) override { window_.finish(state); }

  private:
    display::window::WindowDisplay& window_;
    std::uint64_t phase_us_;
    Phase text_{"text screen"};
    Phase scroller_{"scroller"};
    std::optional<std::uint64_t> graphics_seen_us_;
};

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t seconds = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10;
    const std::uint64_t phase_ms = seconds * 1000;
    pc::VgaRom rom = bench_support::loaded_rom_or_exit();
    display::DisplaySettings settings;
    settings.kind = display::DisplayKind::Window;
    settings.script.keys_given = true;
    // The framed screen ends on the first key, the contact screen on the second, after the fades.
    const std::uint64_t first_key_ms = 3000 + phase_ms + 500;
    settings.script.keys = {{first_key_ms, 0x1E61}, {first_key_ms + 6000, 0x1E61}};
    const display::window::WindowSettings window_settings;
    const auto font = display::pictures::font_8x16_of(rom);
    auto screen = display::window::SdlScreen::open(
        {display::window::kWindowTitle, {}, display::window::window_shape(window_settings.aspect)});
    if (!screen.ok()) {
        std::cerr << screen.error().text << '\n';
        return 2;
    }
    std::printf("renderer %s, vsync %s\n", screen.value()->renderer_name().c_str(),
                screen.value()->has_vsync() ? "on" : "off");
    const display::StopSignals signals{display::kWindowStopSignals};
    pc::RealClock clock;
    display::window::WindowDisplay window(*screen.value(), clock, signals, settings,
                                          window_settings, font);
    MeasuringDisplay measuring(window, phase_ms * 1000);
    return display::run_machine(clock, measuring, std::move(rom), advert::run_advert, std::cerr);
}
