#include "advert/wave_scroller.h"

#include <cmath>
#include <numbers>

#include "advert/text_effects.h"
#include "advert/wave_scroller_drawing.h"

namespace advert {

namespace {

constexpr std::uint8_t kFadeOutStepMs = 100;
constexpr std::uint8_t kFadeInStepMs = 30;

}  // namespace

void load_rom_font(pc::Machine& pc, WaveScroller& scroller) {
    scroller.rom_font = pc.font_information(pc::FontSelector::Int43Vector).table;
}

void build_wave_table(WaveScroller& scroller) {
    for (int i = 0; i < 256; ++i) {
        const double angle = static_cast<double>(i * 6) * std::numbers::pi / 255;
        const long height = std::lround(std::sin(angle) * 25);
        scroller.wave_table[i] = static_cast<std::uint8_t>(height + 40);
    }
}

void run_wave_scroller(pc::Machine& pc, const WaveScroller& scroller, const PaletteFader& fader,
                       TextConsole& console) {
    std::uint8_t frame = 0;
    do {
        wait_retrace(pc);
        draw_scroller_frame(pc, scroller, frame);
        ++frame;
    } while (!pc.key_waiting());
    fade_out(pc, fader, kFadeOutStepMs);
    clear_screen(pc, console);
    fade_in(pc, fader, kFadeInStepMs);
}

}  // namespace advert
