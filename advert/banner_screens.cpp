#include "advert/banner_screens.h"

#include "advert/banner.h"
#include "advert/screen_texts.h"
#include "advert/text_effects.h"
#include "pc/machine.h"

namespace advert {

namespace {

constexpr std::size_t CellOffset(int column, int row) {
    return static_cast<std::size_t>(((row - 1) * 80 + (column - 1)) * 2);
}

void SparkleTimes(pc::Machine& pc, AdvertState& state, int times) {
    for (int i = 0; i < times; ++i)
        Sparkle(pc, state.console, state.random);
}

// The banner rows are written straight into text memory, not through the console.
void PutBannerCharacter(pc::Machine& pc, const BannerState& banner, int row) {
    pc.text_memory()[CellOffset(80, row)] = BannerCharacter(banner.BannerPos);
}

void PutBannerColour(pc::Machine& pc, const BannerState& banner, int row) {
    pc.text_memory()[CellOffset(1, row) + 1] =
        BannerColours[banner.ColourCount % BannerColours.size()];
}

// The end of every pass: the banner moves on unless a key is waiting, and a key waiting then ends
// the loop. These are two looks at the keyboard, as on the PC; a key that arrives between them ends
// the loop after the banner has moved on.
bool EndOfPass(pc::Machine& pc, BannerState& banner) {
    if (!pc.key_waiting())
        banner.BannerPos = static_cast<std::uint16_t>(banner.BannerPos % kBannerPositions + 1);
    return pc.key_waiting();
}

void WriteContactTexts(pc::Machine& pc, TextConsole& console, const ContactTexts& contact) {
    MoveCursor(pc, console, 20, 16);
    SetTextColour(console, 3);
    WriteText(pc, console, contact.NetworkLine.view());
    NewLine(pc, console);
    SetTextColour(console, 140);
    MoveCursor(pc, console, 15, 5);
    WriteText(pc, console, contact.RingNowLine.view());
    NewLine(pc, console);
    MoveCursor(pc, console, 25, 23);
    SetTextColour(console, 9);
    WriteText(pc, console, PressAnyKey);
    NewLine(pc, console);
}

}  // namespace

bool FramedScreenPass(pc::Machine& pc, AdvertState& state) {
    BannerState& banner = state.banner;
    SparkleTimes(pc, state, 41);
    ++banner.FrameCount;
    SparkleTimes(pc, state, 1);
    WaitRetrace(pc);
    SparkleTimes(pc, state, 1);
    PutBannerCharacter(pc, banner, kFramedBannerRow);
    SparkleTimes(pc, state, 1);
    ShiftRowLeft(pc, kFramedBannerRow);
    SparkleTimes(pc, state, 1);
    if (banner.FrameCount > 1) {
        SparkleTimes(pc, state, 1);
        banner.FrameCount = 0;
        ++banner.ColourCount;
        SparkleTimes(pc, state, 1);
        PutBannerColour(pc, banner, kFramedBannerRow);
        SparkleTimes(pc, state, 1);
        ShiftRowRight(pc, kFramedBannerRow);
        SparkleTimes(pc, state, 7);
    }
    return EndOfPass(pc, banner);
}

bool ContactScreenPass(pc::Machine& pc, AdvertState& state) {
    BannerState& banner = state.banner;
    WriteContactTexts(pc, state.console, state.contact);
    ++banner.FrameCount;
    WaitRetrace(pc);
    PutBannerCharacter(pc, banner, kContactBannerRow);
    ShiftRowLeft(pc, kContactBannerRow);
    if (banner.FrameCount > 1) {
        banner.FrameCount = 0;
        ++banner.ColourCount;
        PutBannerColour(pc, banner, kContactBannerRow);
        ShiftRowRight(pc, kContactBannerRow);
    }
    return EndOfPass(pc, banner);
}

void RunFramedScreenLoop(pc::Machine& pc, AdvertState& state) {
    while (!FramedScreenPass(pc, state)) {
    }
}

void RunContactScreenLoop(pc::Machine& pc, AdvertState& state) {
    while (!ContactScreenPass(pc, state)) {
    }
}

}  // namespace advert
