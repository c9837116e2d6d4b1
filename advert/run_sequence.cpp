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

void reset_banner(AdvertState& state) {
    state.banner = BannerState{};
}

}  // namespace

void discard_waiting_keys(pc::Machine& pc) {
    while (pc.key_waiting())
        pc.read_key();
}

void greeting_screen(pc::Machine& pc, AdvertState& state) {
    TextConsole& console = state.console;
    pc.set_break_checking(false);
    clear_screen(pc, console);
    new_line(pc, console);

    write_text(pc, console, " ");
    write_text(pc, console, kProcessorNames[detect_processor()]);
    write_text(pc, console, kDetected);
    new_line(pc, console);
    new_line(pc, console);

    set_text_colour(console, 4);
    write_text(pc, console, kHiFolks);
    new_line(pc, console);

    set_text_colour(console, 14);
    move_cursor(pc, console, 10, 12);
    pc.wait_ms(kGreetingWaitMs);

    save_palette(pc, state.fader);
    clear_screen(pc, console);
    fade_out(pc, state.fader, 19);
    clear_screen(pc, console);
    fade_in(pc, state.fader, 10);
}

void framed_screen(pc::Machine& pc, AdvertState& state) {
    TextConsole& console = state.console;
    std::ranges::copy(kScreenImage, pc.text_memory().begin());

    move_cursor(pc, console, 28, 23);
    set_text_colour(console, 9);
    write_text(pc, console, kPressAnyKey);
    new_line(pc, console);

    move_cursor(pc, console, 33, 16);
    set_text_colour(console, 10);
    write_text(pc, console, kCallNow);
    new_line(pc, console);

    set_text_colour(console, 140);
    move_cursor(pc, console, state.contact.spaced_phone_number.column, 17);
    write_text(pc, console, state.contact.spaced_phone_number.view());
    new_line(pc, console);

    // The streaming window, inside the picture's frame; rows 16 and 17 stay outside it.
    set_window(pc, console, 8, 6, 71, 15);
    set_attribute(console, 0x07);
    clear_screen(pc, console);

    reset_banner(state);
    run_framed_screen_loop(pc, state);
    discard_waiting_keys(pc);

    set_attribute(console, 0x07);
    clear_screen(pc, console);
    set_window(pc, console, 1, 1, 80, 25);
    fade_out(pc, state.fader, 50);
    clear_screen(pc, console);
    fade_in(pc, state.fader, 10);
}

void contact_screen(pc::Machine& pc, AdvertState& state) {
    TextConsole& console = state.console;
    set_attribute(console, 0x07);
    clear_screen(pc, console);
    reset_banner(state);
    run_contact_screen_loop(pc, state);
    discard_waiting_keys(pc);

    set_attribute(console, 0x07);
    pc.wait_ms(kContactWaitMs);
    fade_out(pc, state.fader, 100);
    clear_screen(pc, console);
    fade_in(pc, state.fader, 20);
}

void wave_scroller_screen(pc::Machine& pc, AdvertState& state) {
    load_rom_font(pc, state.scroller);
    build_wave_table(state.scroller);
    pc.set_video_mode(pc::VideoMode::Graphics320x200);
    run_wave_scroller(pc, state.scroller, state.fader, state.console);
    restore_startup_mode(pc, state.console);
}

void closing_line(pc::Machine& pc, AdvertState& state) {
    TextConsole& console = state.console;
    new_line(pc, console);
    set_text_colour(console, 140);
    move_cursor(pc, console, state.contact.ring_now_line.column, 12);
    write_text(pc, console, state.contact.ring_now_line.view());
    new_line(pc, console);

    pc.set_break_checking(true);
    set_attribute(console, console.startup_attribute);
}

void run_advert(pc::Machine& pc) {
    run_advert_with(pc, kBuiltInContact);
}

void run_advert_with(pc::Machine& pc, const ContactTexts& contact) {
    AdvertState state;
    state.contact = contact;
    start_console(pc, state.console);
    greeting_screen(pc, state);
    framed_screen(pc, state);
    contact_screen(pc, state);
    wave_scroller_screen(pc, state);
    closing_line(pc, state);
}

}  // namespace advert
