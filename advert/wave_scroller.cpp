#include "advert/wave_scroller.h"

#include <cmath>
#include <numbers>

#include "advert/text_effects.h"
#include "advert/wave_glyph.h"

namespace advert {

namespace {

constexpr std::uint16_t kLowerLineOffset = 110;  // rows between the two lines' cells
constexpr std::uint8_t kColourRange = 64;
constexpr std::uint8_t kFirstColour = 3;
constexpr std::uint8_t kFadeOutStepMs = 100;
constexpr std::uint8_t kFadeInStepMs = 30;

// The indices advance with the frame counter and are taken modulo 255, so entry 255 is never read
// during the run and the picture stands still for one frame when the counter wraps.
void DrawFrame(pc::Machine& pc, const WaveScroller& scroller, std::uint8_t frame) {
    for (int i = 1; i <= static_cast<int>(ScrollTextTop.size()); ++i) {
        const auto x = static_cast<std::uint16_t>(8 * i);
        const std::uint16_t y = scroller.WaveTable[(2 * i + frame) % 255];
        const auto colour = static_cast<std::uint8_t>(
            scroller.WaveTable[(i + frame) % 255] % kColourRange + kFirstColour);
        const auto top = static_cast<std::uint8_t>(ScrollTextTop[i - 1]);
        const auto bottom = static_cast<std::uint8_t>(ScrollTextBottom[i - 1]);
        DrawGlyph(pc, scroller.RomFont, top, x, y, colour);
        DrawGlyph(pc, scroller.RomFont, bottom, x, static_cast<std::uint16_t>(y + kLowerLineOffset),
                  colour);
    }
}

}  // namespace

void LoadRomFont(pc::Machine& pc, WaveScroller& scroller) {
    scroller.RomFont = pc.font_information(pc::FontSelector::Int43Vector).table;
}

void BuildWaveTable(WaveScroller& scroller) {
    for (int i = 0; i < 256; ++i) {
        const double angle = static_cast<double>(i * 6) * std::numbers::pi / 255;
        const long height = std::lround(std::sin(angle) * 25);
        scroller.WaveTable[i] = static_cast<std::uint8_t>(height + 40);
    }
}

void RunWaveScroller(pc::Machine& pc, const WaveScroller& scroller, const PaletteFader& fader,
                     TextConsole& console) {
    std::uint8_t frame = 0;
    do {
        WaitRetrace(pc);
        DrawFrame(pc, scroller, frame);
        ++frame;
    } while (!pc.key_waiting());
    FadeOut(pc, fader, kFadeOutStepMs);
    ClearScreen(pc, console);
    FadeIn(pc, fader, kFadeInStepMs);
}

}  // namespace advert
