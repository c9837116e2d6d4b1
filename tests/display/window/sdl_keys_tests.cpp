/*
 * Checks how an SDL key press becomes the 16-bit word a PC keyboard gives, with the scan code in
 * the high byte and the character in the low byte: plain "a" is 0x1E61, scan code 0x1E and
 * character 0x61. A table of key, place and modifiers is run through bios_key, one test for each
 * row. A separate test covers the Enter combinations that is_full_screen_toggle claims for the
 * window. The values are passed in directly, so no window or event queue is needed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>

#include "display/window/sdl_keys.h"

namespace display::window {
namespace {

// One row of the table. The name becomes the end of the test's name, so it must be unique and hold
// only letters, digits and underscores.
struct KeyCase {
    const char* name;
    // The keycode follows the keyboard layout and the scancode the physical place, so the two may
    // disagree, as in the "layout_letter" row.
    SDL_Keycode key;
    SDL_Scancode scancode;
    std::uint16_t modifiers;
    // An empty value means the press gives no key. That differs from the word 0x0000, which
    // Ctrl-Break does give.
    std::optional<std::uint16_t> expected;
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class SdlKeyMapping : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SdlKeyMapping, GivesTheWordThePcKeyboardGives) {
    const KeyCase& c = GetParam();
    // Both sides are compared as optionals, so a missing key and the word 0 cannot pass for each
    // other.
    EXPECT_EQ(bios_key(c.key, c.scancode, c.modifiers), c.expected);
}

constexpr std::uint16_t kNone = KMOD_NONE;
constexpr std::optional<std::uint16_t> kNothing = std::nullopt;

// Caps Lock and Shift cancel out for letters, giving 0x61 again, while digits ignore Caps Lock. In
// "layout_letter" the high byte is 0x10, the scan code of q, not the 0x1E of the place pressed: it
// goes with the character. Ctrl keeps the low five bits of the character, so "[" (0x5B) becomes
// 0x1B under its own scan code 0x1A. Modifiers can also change the high byte of extended keys: F1
// is 0x3B00 alone and 0x5400 with Shift, and Alt-1 is 0x7800, though Alt-X keeps its 0x2D.
INSTANTIATE_TEST_SUITE_P(
    Keys, SdlKeyMapping,
    ::testing::Values(
        // Characters with their US scan codes.
        KeyCase{"a", SDLK_a, SDL_SCANCODE_A, kNone, 0x1E61},
        KeyCase{"shift_a", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, 0x1E41},
        KeyCase{"caps_a", SDLK_a, SDL_SCANCODE_A, KMOD_CAPS, 0x1E41},
        KeyCase{"caps_shift_a", SDLK_a, SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, 0x1E61},
        KeyCase{"digit_1", SDLK_1, SDL_SCANCODE_1, kNone, 0x0231},
        KeyCase{"shift_1", SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT, 0x0221},
        KeyCase{"caps_leaves_digits", SDLK_1, SDL_SCANCODE_1, KMOD_CAPS, 0x0231},
        KeyCase{"shift_slash", SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_LSHIFT, 0x353F},
        KeyCase{"space", SDLK_SPACE, SDL_SCANCODE_SPACE, kNone, 0x3920},
        // A layout's own letter where it has one (a French A key gives q's keycode)...
        KeyCase{"layout_letter", SDLK_q, SDL_SCANCODE_A, kNone, 0x1071},
        // ...and the US letter of the place where the layout's is not ASCII.
        KeyCase{"non_ascii_key", 0xE9, SDL_SCANCODE_2, kNone, 0x0332},
        // Control keys and Ctrl combinations.
        KeyCase{"enter", SDLK_RETURN, SDL_SCANCODE_RETURN, kNone, 0x1C0D},
        KeyCase{"keypad_enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, kNone, 0x1C0D},
        KeyCase{"esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, kNone, 0x011B},
        KeyCase{"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, kNone, 0x0E08},
        KeyCase{"tab", SDLK_TAB, SDL_SCANCODE_TAB, kNone, 0x0F09},
        KeyCase{"shift_tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, 0x0F00},
        KeyCase{"ctrl_c", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, 0x2E03},
        KeyCase{"ctrl_shift_c", SDLK_c, SDL_SCANCODE_C, KMOD_RCTRL | KMOD_LSHIFT, 0x2E03},
        KeyCase{"ctrl_bracket", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, 0x1A1B},
        KeyCase{"ctrl_break", SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_LCTRL, 0x0000},
        KeyCase{"pause_alone", SDLK_PAUSE, SDL_SCANCODE_PAUSE, kNone, kNothing},
        // Extended keys: 0 and the scan code.
        KeyCase{"up", SDLK_UP, SDL_SCANCODE_UP, kNone, 0x4800},
        KeyCase{"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, kNone, 0x4D00},
        KeyCase{"ctrl_left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL, 0x7300},
        KeyCase{"home", SDLK_HOME, SDL_SCANCODE_HOME, kNone, 0x4700},
        KeyCase{"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, kNone, 0x5300},
        KeyCase{"f1", SDLK_F1, SDL_SCANCODE_F1, kNone, 0x3B00},
        KeyCase{"f10", SDLK_F10, SDL_SCANCODE_F10, kNone, 0x4400},
        KeyCase{"shift_f1", SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT, 0x5400},
        KeyCase{"alt_f4", SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT, 0x6B00},
        KeyCase{"alt_x", SDLK_x, SDL_SCANCODE_X, KMOD_LALT, 0x2D00},
        KeyCase{"alt_1", SDLK_1, SDL_SCANCODE_1, KMOD_LALT, 0x7800},
        KeyCase{"f11_only_enhanced", SDLK_F11, SDL_SCANCODE_F11, kNone, kNothing},
        // The number pad follows Num Lock, and Shift turns it round.
        KeyCase{"pad_7_num_lock", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, 0x4737},
        KeyCase{"pad_7_home", SDLK_KP_7, SDL_SCANCODE_KP_7, kNone, 0x4700},
        KeyCase{"pad_7_shifted", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM | KMOD_LSHIFT, 0x4700},
        KeyCase{"pad_5_moves_nothing", SDLK_KP_5, SDL_SCANCODE_KP_5, kNone, kNothing},
        KeyCase{"pad_minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, kNone, 0x4A2D},
        // Keys the PC does not see.
        KeyCase{"shift_alone", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, kNothing},
        KeyCase{"ctrl_semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_LCTRL, kNothing}),
    [](const auto& test) { return std::string(test.param.name); });

// Left and right Alt are separate modifier bits, and the two Enter keys have separate keycodes, so
// both of each are tried. Enter alone and Alt-F4 must not toggle, since the table above expects
// words for them, 0x1C0D and 0x6B00.
TEST(SdlKeyMapping, AltEnterIsTheWindowsOwn) {
    EXPECT_TRUE(is_full_screen_toggle(SDLK_RETURN, KMOD_LALT));
    EXPECT_TRUE(is_full_screen_toggle(SDLK_KP_ENTER, KMOD_RALT));
    EXPECT_FALSE(is_full_screen_toggle(SDLK_RETURN, KMOD_NONE));
    EXPECT_FALSE(is_full_screen_toggle(SDLK_F4, KMOD_LALT));
}

}  // namespace
}  // namespace display::window
