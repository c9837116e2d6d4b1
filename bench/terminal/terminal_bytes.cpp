// Bytes a frame that the terminal displays send, on the advert's framed screen, contact screen and
// wave scroller, for the feature sets of common terminals, against a full repaint of every frame.
// The whole advert runs on the virtual clock with keys at fixed times, so the figures are the same
// on every run.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "advert/run_sequence.h"
#include "bench/support/bench_machine.h"
#include "display/cells/cell_screen_builder.h"
#include "display/cells/rom_glyphs.h"
#include "display/terminal/output/terminal_encoder.h"
#include "display/terminal/output/terminal_features.h"
#include "pc/clock.h"
#include "pc/display.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/vga_rom.h"

namespace {

using namespace display::cells;
using namespace display::terminal::output;

// Machine times of the run: keys end the framed screen, the contact screen and the scroller.
constexpr std::uint64_t kFramedKeyMs = 10'000;
constexpr std::uint64_t kContactKeyMs = 22'000;
constexpr std::uint64_t kScrollerKeyMs = 40'000;
// When each screen has settled: after its fade in, plus half a second.
constexpr std::uint64_t kFramedFromMs = 3'860 + 500;
constexpr std::uint64_t kContactFromMs = kFramedKeyMs + 3'840 + 500;
constexpr std::uint64_t kScrollerFromMs = kContactKeyMs + 9'680 + 500;

enum class Screen { Framed, Contact, Scroller, Other };

Screen screen_at(std::uint64_t ms) {
    if (ms >= kFramedFromMs && ms < kFramedKeyMs) return Screen::Framed;
    if (ms >= kContactFromMs && ms < kContactKeyMs) return Screen::Contact;
    if (ms >= kScrollerFromMs && ms < kScrollerKeyMs) return Screen::Scroller;
    return Screen::Other;
}

struct FeatureSet {
    const char* name;
    TerminalFeatures features;
};

struct Measured {
    std::array<std::vector<std::size_t>, 3> bytes;    // a frame, by screen
    std::array<std::vector<std::size_t>, 3> repaint;  // the same frame painted whole
};

class MeasuringDisplay final : public pc::Display {
  public:
    MeasuringDisplay(Font8x8 font, TerminalFeatures features, Measured& measured)
        : builder_(font, {features.colours, features.palette_updates}),
          encoder_(features),
          repaint_(features),
          measured_(measured) {}

    void show_frame(const pc::VisibleState& state) override {
        builder_.build(state, screen_);
        bytes_.clear();
        encoder_.encode(screen_, bytes_);
        repaint_.forget_shown();
        repaint_bytes_.clear();
        repaint_.encode(screen_, repaint_bytes_);
        const Screen screen = screen_at(state.time_us / 1000);
        if (screen == Screen::Other) return;
        measured_.bytes[static_cast<int>(screen)].push_back(bytes_.size());
        measured_.repaint[static_cast<int>(screen)].push_back(repaint_bytes_.size());
    }
    void deliver_keys(std::uint64_t now_us, pc::Keyboard& keyboard) override {
        static constexpr std::array kKeysMs = {kFramedKeyMs, kContactKeyMs, kScrollerKeyMs};
        while (next_key_ < kKeysMs.size() && kKeysMs[next_key_] * 1000 <= now_us) {
            keyboard.press(0x1C0D);
            ++next_key_;
        }
    }
    void finish(const pc::VisibleState&) override {}

  private:
    CellScreenBuilder builder_;
    TerminalEncoder encoder_;
    TerminalEncoder repaint_;
    Measured& measured_;
    CellScreen screen_{};
    std::string bytes_;
    std::string repaint_bytes_;
    std::size_t next_key_ = 0;
};

std::size_t median(std::vector<std::size_t> values) {
    if (values.empty()) return 0;
    std::ranges::nth_element(values, values.begin() + values.size() / 2);
    return values[values.size() / 2];
}

}  // namespace

int main() {
    const pc::VgaRom rom = bench_support::loaded_rom_or_exit();
    const Font8x8 font = font_8x8_of(rom);

    TerminalFeatures xterm = kPlainTerminalFeatures;
    xterm.left_right_margins = true;
    TerminalFeatures vt100 = kPlainAnsiFeatures;
    vt100.scroll_region = true;
    TerminalFeatures syncterm = kPlainAnsiFeatures;
    syncterm.palette_updates = true;
    syncterm.scroll_region = true;
    syncterm.left_right_margins = true;
    // A caller whose terminal moved one column over the UTF-8 test character.
    TerminalFeatures utf8_vt100 = vt100;
    utf8_vt100.characters = CharacterSet::Utf8;
    TerminalFeatures utf8_palette = utf8_vt100;
    utf8_palette.palette_updates = true;
    const FeatureSet sets[] = {
        {"terminal, plain (scroll region)", kPlainTerminalFeatures},
        {"terminal, xterm (+ left/right margins)", xterm},
        {"ansi, plain (asked nothing)", kPlainAnsiFeatures},
        {"ansi, VT100 answer (+ scroll region)", vt100},
        {"ansi, SyncTERM (+ region, margins, palette)", syncterm},
        {"ansi, UTF-8 caller, VT100 answer", utf8_vt100},
        {"ansi, UTF-8 caller (+ palette)", utf8_palette},
    };
    std::array<std::size_t, std::size(sets)> framed{};
    const char* screens[] = {"framed screen", "contact screen", "wave scroller"};
    std::printf("%-44s %-15s %10s %10s %7s\n", "features", "screen", "median B", "repaint B",
                "ratio");
    for (std::size_t n = 0; n < std::size(sets); ++n) {
        const FeatureSet& set = sets[n];
        Measured measured;
        pc::VirtualClock clock;
        MeasuringDisplay display(font, set.features, measured);
        pc::Machine machine(clock, display, rom);
        advert::run_advert(machine);
        for (int screen = 0; screen < 3; ++screen) {
            const std::size_t bytes = median(measured.bytes[screen]);
            const std::size_t repaint = median(measured.repaint[screen]);
            if (screen == 0) framed[n] = bytes;
            std::printf("%-44s %-15s %10zu %10zu %7.3f\n", set.name, screens[screen], bytes,
                        repaint, repaint ? static_cast<double>(bytes) / repaint : 0.0);
        }
    }
    std::printf("UTF-8 caller against code page 437 caller, framed screen (VT100 answer): %.3f\n",
                framed[3] ? static_cast<double>(framed[5]) / static_cast<double>(framed[3]) : 0.0);
    std::printf(
        "goals: framed <= 1500 B (terminal), <= 1000 B (ansi); contact <= 200 B; UTF-8 caller's "
        "framed screen <= 1.2 x the code page 437 caller's\n");
    return 0;
}
