// The terminal encoder on screens that change as the advert's do: the time to encode a frame, and
// the median bytes a frame costs (the counter "bytes"), in the terminal and the ANSI modes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "advert_like_screens.h"
#include "display/terminal/output/terminal_encoder.h"

namespace {

using display::cells::CellColours;
using display::cells::CellScreen;
using display::cells::CharacterSet;
using display::terminal::output::TerminalEncoder;
using display::terminal::output::TerminalFeatures;

constexpr TerminalFeatures kXterm{.characters = CharacterSet::Utf8,
                                  .colours = CellColours::Rgb24,
                                  .scroll_region = true,
                                  .left_right_margins = true};
constexpr TerminalFeatures kSyncterm{.characters = CharacterSet::Cp437,
                                     .colours = CellColours::Standard16,
                                     .palette_updates = true,
                                     .scroll_region = true,
                                     .left_right_margins = true};

CellScreen in_colours(CellScreen screen, CellColours colours) {
    if (colours == CellColours::Standard16) return screen;
    for (auto& cell : screen.cells) {
        cell.foreground = screen.palette[cell.foreground];
        cell.background = screen.palette[cell.background];
    }
    return screen;
}

template <typename Screens>
void EncodeFrames(benchmark::State& bench, TerminalFeatures features) {
    constexpr int kFrames = 256;
    Screens screens(1);
    std::vector<CellScreen> frames;
    for (int n = 0; n < kFrames + 1; ++n) {
        frames.push_back(in_colours(screens.next_frame(), features.colours));
    }
    std::vector<std::size_t> sizes;
    TerminalEncoder encoder(features);
    std::string out;
    out.reserve(1 << 16);
    encoder.encode(frames[0], out);
    int n = 0;
    for (auto _ : bench) {
        out.clear();
        encoder.encode(frames[1 + n % kFrames], out);
        if (sizes.size() < kFrames) sizes.push_back(out.size());
        benchmark::DoNotOptimize(out.data());
        if (++n % kFrames == 0) {
            encoder.forget_shown();
            encoder.encode(frames[0], out);
        }
    }
    std::sort(sizes.begin(), sizes.end());
    bench.counters["bytes"] = static_cast<double>(sizes[sizes.size() / 2]);
}

struct Contact : display::testing::ContactBanner {
    explicit Contact(unsigned) {}
};
using Framed = display::testing::framed_screen;

void FramedXterm(benchmark::State& bench) {
    EncodeFrames<Framed>(bench, kXterm);
}
void FramedSyncterm(benchmark::State& bench) {
    EncodeFrames<Framed>(bench, kSyncterm);
}
void ContactXterm(benchmark::State& bench) {
    EncodeFrames<Contact>(bench, kXterm);
}
void ContactSyncterm(benchmark::State& bench) {
    EncodeFrames<Contact>(bench, kSyncterm);
}
BENCHMARK(FramedXterm);
BENCHMARK(FramedSyncterm);
BENCHMARK(ContactXterm);
BENCHMARK(ContactSyncterm);

}  // namespace

BENCHMARK_MAIN();
