#include "display/window/sdl_keys.h"

#include <array>
#include <string_view>

#include "pc/key_names.h"

namespace display::window {
namespace {

// The words of a key that is not a character: plain, with Shift, with Ctrl, with Alt (0: none).
struct SpecialKey {
    SDL_Keycode key;
    std::uint16_t plain, shift, ctrl, alt;
};

constexpr std::array<SpecialKey, 31> kSpecialKeys = {{
    {SDLK_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0},
    {SDLK_KP_ENTER, 0x1C0D, 0x1C0D, 0x1C0A, 0},
    {SDLK_ESCAPE, 0x011B, 0x011B, 0x011B, 0},
    {SDLK_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0},
    {SDLK_TAB, 0x0F09, 0x0F00, 0, 0},
    {SDLK_UP, 0x4800, 0x4800, 0, 0},
    {SDLK_DOWN, 0x5000, 0x5000, 0, 0},
    {SDLK_LEFT, 0x4B00, 0x4B00, 0x7300, 0},
    {SDLK_RIGHT, 0x4D00, 0x4D00, 0x7400, 0},
    {SDLK_HOME, 0x4700, 0x4700, 0x7700, 0},
    {SDLK_END, 0x4F00, 0x4F00, 0x7500, 0},
    {SDLK_PAGEUP, 0x4900, 0x4900, 0x8400, 0},
    {SDLK_PAGEDOWN, 0x5100, 0x5100, 0x7600, 0},
    {SDLK_INSERT, 0x5200, 0x5200, 0, 0},
    {SDLK_DELETE, 0x5300, 0x5300, 0, 0},
    {SDLK_F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {SDLK_F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {SDLK_F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {SDLK_F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {SDLK_F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {SDLK_F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {SDLK_F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {SDLK_F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {SDLK_F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {SDLK_F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    // The grey keypad keys read as their main-keyboard characters with the keypad's scan codes.
    {SDLK_KP_DIVIDE, 0x352F, 0x352F, 0, 0},
    {SDLK_KP_MULTIPLY, 0x372A, 0x372A, 0, 0},
    {SDLK_KP_MINUS, 0x4A2D, 0x4A2D, 0, 0},
    {SDLK_KP_PLUS, 0x4E2B, 0x4E2B, 0, 0},
    // Ctrl-Break leaves an empty word in the buffer.
    {SDLK_PAUSE, 0, 0, pc::kKeyCtrlBreak, 0},
    {SDLK_SPACE, pc::kKeySpace, pc::kKeySpace, pc::kKeySpace, 0x3920},
}};

// The number pad: its digit with Num Lock on, the cursor key of the same place with it off.
struct PadKey {
    SDL_Keycode key;
    std::uint8_t scan;
    char digit;
    bool moves;  // 5 moves nothing
};

constexpr std::array<PadKey, 11> kPadKeys = {{
    {SDLK_KP_7, 0x47, '7', true},
    {SDLK_KP_8, 0x48, '8', true},
    {SDLK_KP_9, 0x49, '9', true},
    {SDLK_KP_4, 0x4B, '4', true},
    {SDLK_KP_5, 0x4C, '5', false},
    {SDLK_KP_6, 0x4D, '6', true},
    {SDLK_KP_1, 0x4F, '1', true},
    {SDLK_KP_2, 0x50, '2', true},
    {SDLK_KP_3, 0x51, '3', true},
    {SDLK_KP_0, 0x52, '0', true},
    {SDLK_KP_PERIOD, 0x53, '.', true},
}};

constexpr std::string_view kUnshifted = "`1234567890-=[]\\;',./";
constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";

// Ctrl with these gives the control codes the BIOS knows besides Ctrl and a letter.
struct ControlSymbol {
    char c;
    std::uint16_t word;
};
constexpr std::array<ControlSymbol, 6> kControlSymbols = {{
    {'[', 0x1A1B},
    {'\\', 0x2B1C},
    {']', 0x1B1D},
    {'6', 0x071E},
    {'-', 0x0C1F},
    {'2', 0x0300},
}};

std::uint16_t word(std::uint8_t scan, std::uint8_t character) {
    return static_cast<std::uint16_t>(scan << 8 | character);
}

std::uint8_t scan_of(std::uint16_t key_word) {
    return static_cast<std::uint8_t>(key_word >> 8);
}

// The unshifted character of the key: the layout's, or the US one of its place when the layout's
// is not ASCII.
std::optional<char> base_character(SDL_Keycode key, SDL_Scancode scancode) {
    if (key >= 32 && key <= 126) return static_cast<char>(key);
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<char>('1' + (scancode - SDL_SCANCODE_1));
    if (scancode == SDL_SCANCODE_0) return '0';
    return std::nullopt;
}

bool is_letter(char c) {
    return c >= 'a' && c <= 'z';
}

std::optional<std::uint16_t> with_ctrl(char c) {
    const auto key_word = pc::key_from_character(c);
    if (!key_word) return std::nullopt;
    if (is_letter(c)) return word(scan_of(*key_word), static_cast<std::uint8_t>(c - 'a' + 1));
    for (const ControlSymbol& symbol : kControlSymbols) {
        if (symbol.c == c) return symbol.word;
    }
    return std::nullopt;
}

std::optional<std::uint16_t> with_alt(char c) {
    const auto key_word = pc::key_from_character(c);
    if (!key_word) return std::nullopt;
    if (is_letter(c)) return word(scan_of(*key_word), 0);
    // Alt with the top row 1 to 0, - and = reads as the scan codes 78h to 83h.
    constexpr std::string_view kTopRow = "1234567890-=";
    if (const auto place = kTopRow.find(c); place != std::string_view::npos)
        return word(static_cast<std::uint8_t>(0x78 + place), 0);
    return std::nullopt;
}

char shifted(char c, bool shift, bool caps_lock) {
    if (is_letter(c)) return shift != caps_lock ? static_cast<char>(c - 'a' + 'A') : c;
    if (!shift) return c;
    const auto place = kUnshifted.find(c);
    return place == std::string_view::npos ? c : kShifted[place];
}

std::optional<std::uint16_t> special_key(SDL_Keycode key, bool shift, bool ctrl, bool alt) {
    for (const SpecialKey& special : kSpecialKeys) {
        if (special.key != key) continue;
        const std::uint16_t chosen = alt     ? special.alt
                                     : ctrl  ? special.ctrl
                                     : shift ? special.shift
                                             : special.plain;
        // Only Ctrl-Break's word is 0 on purpose; elsewhere 0 means the PC had no such key.
        if (chosen == 0 && !(key == SDLK_PAUSE && ctrl)) return std::nullopt;
        return chosen;
    }
    return std::nullopt;
}

std::optional<std::optional<std::uint16_t>> pad_key(SDL_Keycode key, bool num_lock, bool shift) {
    for (const PadKey& pad : kPadKeys) {
        if (pad.key != key) continue;
        // Shift turns Num Lock round for the moment, as on the PC.
        if (num_lock != shift) return word(pad.scan, static_cast<std::uint8_t>(pad.digit));
        if (!pad.moves) return std::optional<std::uint16_t>{};
        return word(pad.scan, 0);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint16_t> bios_key(SDL_Keycode key, SDL_Scancode scancode,
                                      std::uint16_t modifiers) {
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    if (const auto special = special_key(key, shift, ctrl, alt)) return special;
    if (const auto pad = pad_key(key, (modifiers & KMOD_NUM) != 0, shift)) return *pad;
    const auto c = base_character(key, scancode);
    if (!c) return std::nullopt;
    if (alt) return with_alt(*c);
    if (ctrl) return with_ctrl(*c);
    return pc::key_from_character(shifted(*c, shift, (modifiers & KMOD_CAPS) != 0));
}

bool is_full_screen_toggle(SDL_Keycode key, std::uint16_t modifiers) {
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0;
}

}  // namespace display::window
