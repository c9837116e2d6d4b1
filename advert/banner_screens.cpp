#include "advert/banner_screens.h"

#include "advert/banner.h"
#include "advert/screen_texts.h"
#include "advert/text_effects.h"
#include "pc/machine.h"

namespace advert {

namespace {

constexpr std::size_t cell_offset(int column, int row) {
    return static_cast<std::size_t>(((row - 1) * 80 + (column - 1)) * 2);
}

void sparkle_times(pc::Machine& pc, AdvertState& state, int times) {
    for (int i = 0; i < times; ++i)
        sparkle(pc, state.console, state.random);
}

// The banner rows are written straight into text memory, not through the console.
void put_banner_character(pc::Machine& pc, const BannerState& banner, int row) {
    pc.text_memory()[cell_offset(80, row)] = banner_character(banner.banner_position);
}

void put_banner_colour(pc::Machine& pc, const BannerState& banner, int row) {
    pc.text_memory()[cell_offset(1, row) + 1] =
        kBannerColours[banner.colour_steps % kBannerColours.size()];
}

// The end of every pass: the banner moves on unless a key is waiting, and a key waiting then ends
// the loop. These are two looks at the keyboard, as on the PC; a key that arrives between them ends
// the loop after the banner has moved on.
bool end_of_pass(pc::Machine& pc, BannerState& banner) {
    if (!pc.key_waiting())
        banner.banner_position =
            static_cast<std::uint16_t>(banner.banner_position % kBannerPositions + 1);
    return pc.key_waiting();
}

void write_contact_texts(pc::Machine& pc, TextConsole& console, const ContactTexts& contact) {
    move_cursor(pc, console, contact.network_line.column, 16);
    set_text_colour(console, 3);
    write_text(pc, console, contact.network_line.view());
    new_line(pc, console);
    set_text_colour(console, 140);
    move_cursor(pc, console, contact.ring_now_line.column, 5);
    write_text(pc, console, contact.ring_now_line.view());
    new_line(pc, console);
    move_cursor(pc, console, 25, 23);
    set_text_colour(console, 9);
    write_text(pc, console, kPressAnyKey);
    new_line(pc, console);
}

}  // namespace

bool framed_screen_pass(pc::Machine& pc, AdvertState& state) {
    BannerState& banner = state.banner;
    sparkle_times(pc, state, 41);
    ++banner.passes_since_colour_step;
    sparkle_times(pc, state, 1);
    wait_retrace(pc);
    sparkle_times(pc, state, 1);
    put_banner_character(pc, banner, kFramedBannerRow);
    sparkle_times(pc, state, 1);
    shift_row_left(pc, kFramedBannerRow);
    sparkle_times(pc, state, 1);
    if (banner.passes_since_colour_step > 1) {
        sparkle_times(pc, state, 1);
        banner.passes_since_colour_step = 0;
        ++banner.colour_steps;
        sparkle_times(pc, state, 1);
        put_banner_colour(pc, banner, kFramedBannerRow);
        sparkle_times(pc, state, 1);
        shift_row_right(pc, kFramedBannerRow);
        sparkle_times(pc, state, 7);
    }
    return end_of_pass(pc, banner);
}

bool contact_screen_pass(pc::Machine& pc, AdvertState& state) {
    BannerState& banner = state.banner;
    write_contact_texts(pc, state.console, state.contact);
    ++banner.passes_since_colour_step;
    wait_retrace(pc);
    put_banner_character(pc, banner, kContactBannerRow);
    shift_row_left(pc, kContactBannerRow);
    if (banner.passes_since_colour_step > 1) {
        banner.passes_since_colour_step = 0;
        ++banner.colour_steps;
        put_banner_colour(pc, banner, kContactBannerRow);
        shift_row_right(pc, kContactBannerRow);
    }
    return end_of_pass(pc, banner);
}

void run_framed_screen_loop(pc::Machine& pc, AdvertState& state) {
    while (!framed_screen_pass(pc, state)) {
    }
}

void run_contact_screen_loop(pc::Machine& pc, AdvertState& state) {
    while (!contact_screen_pass(pc, state)) {
    }
}

}  // namespace advert
