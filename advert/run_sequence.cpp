#include "advert/run_sequence.h"

#include <algorithm>

#include "advert/banner_screens.h"
#include "advert/processor_detection.h"
#include "advert/screen_image.h"
#include "advert/screen_texts.h"
#include "pc/machine.h"

namespace advert {

namespace {

constexpr std::uint32_t kGreetingWaitMs = 2000;
constexpr std::uint32_t kContactWaitMs = 2000;

void ResetBanner(AdvertState& state) {
    state.banner = BannerState{};
}

}  // namespace

void DiscardWaitingKeys(pc::Machine& pc) {
    while (pc.key_waiting())
        pc.read_key();
}

void GreetingScreen(pc::Machine& pc, AdvertState& state) {
    TextConsole& console = state.console;
    pc.set_break_checking(false);
    ClearScreen(pc, console);
    NewLine(pc, console);

    WriteText(pc, console, " ");
    WriteText(pc, console, ProcessorNames[DetectProcessor()]);
    WriteText(pc, console, Detected);
    NewLine(pc, console);
    NewLine(pc, console);

    SetTextColour(console, 4);
    WriteText(pc, console, HiFolks);
    NewLine(pc, console);

    SetTextColour(console, 14);
    MoveCursor(pc, console, 10, 12);
    pc.wait_ms(kGreetingWaitMs);

    SavePalette(pc, state.fader);
    ClearScreen(pc, console);
    FadeOut(pc, state.fader, 19);
    ClearScreen(pc, console);
    FadeIn(pc, state.fader, 10);
}

void FramedScreen(pc::Machine& pc, AdvertState& state) {
    TextConsole& console = state.console;
    std::ranges::copy(ScreenImage, pc.text_memory().begin());

    MoveCursor(pc, console, 28, 23);
    SetTextColour(console, 9);
    WriteText(pc, console, PressAnyKey);
    NewLine(pc, console);

    MoveCursor(pc, console, 33, 16);
    SetTextColour(console, 10);
    WriteText(pc, console, CallNow);
    NewLine(pc, console);

    SetTextColour(console, 140);
    MoveCursor(pc, console, 26, 17);
    WriteText(pc, console, state.contact.PhoneNumberSpaced.view());
    NewLine(pc, console);

    // The streaming window, inside the picture's frame; rows 16 and 17 stay outside it.
    SetWindow(pc, console, 8, 6, 71, 15);
    SetAttribute(console, 0x07);
    ClearScreen(pc, console);

    ResetBanner(state);
    RunFramedScreenLoop(pc, state);
    DiscardWaitingKeys(pc);

    SetAttribute(console, 0x07);
    ClearScreen(pc, console);
    SetWindow(pc, console, 1, 1, 80, 25);
    FadeOut(pc, state.fader, 50);
    ClearScreen(pc, console);
    FadeIn(pc, state.fader, 10);
}

void ContactScreen(pc::Machine& pc, AdvertState& state) {
    TextConsole& console = state.console;
    SetAttribute(console, 0x07);
    ClearScreen(pc, console);
    ResetBanner(state);
    RunContactScreenLoop(pc, state);
    DiscardWaitingKeys(pc);

    SetAttribute(console, 0x07);
    pc.wait_ms(kContactWaitMs);
    FadeOut(pc, state.fader, 100);
    ClearScreen(pc, console);
    FadeIn(pc, state.fader, 20);
}

void WaveScrollerScreen(pc::Machine& pc, AdvertState& state) {
    LoadRomFont(pc, state.scroller);
    BuildWaveTable(state.scroller);
    pc.set_video_mode(pc::VideoMode::Graphics320x200);
    RunWaveScroller(pc, state.scroller, state.fader, state.console);
    RestoreStartupMode(pc, state.console);
}

void ClosingLine(pc::Machine& pc, AdvertState& state) {
    TextConsole& console = state.console;
    NewLine(pc, console);
    SetTextColour(console, 140);
    MoveCursor(pc, console, 15, 12);
    WriteText(pc, console, state.contact.RingNowLine.view());
    NewLine(pc, console);

    pc.set_break_checking(true);
    SetAttribute(console, console.startup_attribute);
}

void RunAdvert(pc::Machine& pc) {
    RunAdvertWith(pc, BuiltInContact);
}

void RunAdvertWith(pc::Machine& pc, const ContactTexts& contact) {
    AdvertState state;
    state.contact = contact;
    StartConsole(pc, state.console);
    GreetingScreen(pc, state);
    FramedScreen(pc, state);
    ContactScreen(pc, state);
    WaveScrollerScreen(pc, state);
    ClosingLine(pc, state);
}

}  // namespace advert
