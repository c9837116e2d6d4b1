#include "display/terminal/input/terminal_keys.h"

#include <array>

#include "pc/key_names.h"

namespace display::terminal::input {
namespace {

constexpr std::uint16_t kKeyHome = 0x4700;
constexpr std::uint16_t kKeyEnd = 0x4F00;
constexpr std::uint16_t kKeyPageUp = 0x4900;
constexpr std::uint16_t kKeyPageDown = 0x5100;
constexpr std::uint16_t kKeyInsert = 0x5200;
constexpr std::uint16_t kKeyDelete = 0x5300;
constexpr std::uint16_t kKeyShiftTab = 0x0F00;
constexpr std::uint16_t kKeyF11 = 0x8500;
constexpr std::uint16_t kKeyF12 = 0x8600;

constexpr std::uint16_t function_key(int number) {
    if (number == 11) return kKeyF11;
    if (number == 12) return kKeyF12;
    return static_cast<std::uint16_t>(pc::kKeyF1 + ((number - 1) << 8));
}

struct FinalKey {
    std::uint8_t final;
    std::uint16_t key;
};

// Finals shared by ESC [ and ESC O.
constexpr std::array<FinalKey, 10> kCursorFinals = {{
    {'A', pc::kKeyUp},
    {'B', pc::kKeyDown},
    {'C', pc::kKeyRight},
    {'D', pc::kKeyLeft},
    {'H', kKeyHome},
    {'F', kKeyEnd},
    {'P', function_key(1)},
    {'Q', function_key(2)},
    {'R', function_key(3)},
    {'S', function_key(4)},
}};

// ANSI-BBS terminals (SyncTERM among them) send these for the editing keys and Shift-Tab.
constexpr std::array<FinalKey, 5> kAnsiBbsFinals = {{
    {'K', kKeyEnd},
    {'@', kKeyInsert},
    {'V', kKeyPageUp},
    {'U', kKeyPageDown},
    {'Z', kKeyShiftTab},
}};

// ESC O t to ESC O x are F5 to F10 from SyncTERM (the keypad in application mode elsewhere,
// which the displays never ask for).
constexpr std::array<FinalKey, 6> kSyncTermFunctionFinals = {{
    {'t', function_key(5)},
    {'u', function_key(6)},
    {'v', function_key(7)},
    {'l', function_key(8)},
    {'w', function_key(9)},
    {'x', function_key(10)},
}};

struct NumberKey {
    int number;
    std::uint16_t key;
};

// The VT220 form ESC [ n ~; 7 and 8 are rxvt's Home and End.
constexpr std::array<NumberKey, 20> kTildeKeys = {{
    {1, kKeyHome},         {2, kKeyInsert},        {3, kKeyDelete},       {4, kKeyEnd},
    {5, kKeyPageUp},       {6, kKeyPageDown},      {7, kKeyHome},         {8, kKeyEnd},
    {11, function_key(1)}, {12, function_key(2)},  {13, function_key(3)}, {14, function_key(4)},
    {15, function_key(5)}, {17, function_key(6)},  {18, function_key(7)}, {19, function_key(8)},
    {20, function_key(9)}, {21, function_key(10)}, {23, kKeyF11},         {24, kKeyF12},
}};

// Scan codes of the control characters past Ctrl-Z, as Ctrl with \ ] 6 and - give them.
constexpr std::array<std::uint8_t, 4> kScanOfControl1C = {0x2B, 0x1B, 0x07, 0x0C};

template <std::size_t N>
std::optional<std::uint16_t> find_final(const std::array<FinalKey, N>& table, std::uint8_t final) {
    for (const FinalKey& entry : table) {
        if (entry.final == final) return entry.key;
    }
    return std::nullopt;
}

bool is_plain(const ControlSequence& sequence) {
    return sequence.well_formed && sequence.private_marker == 0 && sequence.intermediate == 0;
}

std::optional<std::uint16_t> key_of_tilde(const ControlSequence& sequence) {
    if (sequence.parameter_count == 0) return std::nullopt;
    for (const NumberKey& entry : kTildeKeys) {
        if (entry.number == sequence.parameter(0)) return entry.key;
    }
    return std::nullopt;
}

std::uint16_t control_letter(std::uint8_t byte) {
    const auto letter = pc::key_from_character(static_cast<char>('a' + byte - 1));
    return static_cast<std::uint16_t>((*letter & 0xFF00) | byte);
}

}  // namespace

std::optional<std::uint16_t> key_of_byte(std::uint8_t byte) {
    switch (byte) {
        case 0x00:
            return std::nullopt;
        case 0x08:
        case 0x7F:
            return pc::kKeyBackspace;
        case 0x09:
            return pc::kKeyTab;
        case 0x0A:
        case 0x0D:
            return pc::kKeyEnter;
        case 0x1B:
            return pc::kKeyEsc;
        default:
            break;
    }
    if (byte <= 0x1A) return control_letter(byte);
    if (byte < 0x20) return static_cast<std::uint16_t>(kScanOfControl1C[byte - 0x1C] << 8 | byte);
    if (byte < 0x7F) return pc::key_from_character(static_cast<char>(byte));
    return byte;  // code page 437: the character alone, as typing its code on the keypad gives it
}

std::optional<std::uint16_t> key_of_control_sequence(const ControlSequence& sequence) {
    if (!is_plain(sequence)) return std::nullopt;
    if (sequence.final == '~') return key_of_tilde(sequence);
    // With a row and column, ESC [ ... R is a cursor position report, not F3.
    if (sequence.final == 'R' && sequence.parameter_count > 1) return std::nullopt;
    if (const auto key = find_final(kCursorFinals, sequence.final)) return key;
    return find_final(kAnsiBbsFinals, sequence.final);
}

std::optional<std::uint16_t> key_of_single_shift(const ControlSequence& sequence) {
    if (!is_plain(sequence)) return std::nullopt;
    if (const auto key = find_final(kCursorFinals, sequence.final)) return key;
    return find_final(kSyncTermFunctionFinals, sequence.final);
}

std::optional<std::uint16_t> key_of_linux_function_key(std::uint8_t letter) {
    if (letter < 'A' || letter > 'E') return std::nullopt;
    return function_key(letter - 'A' + 1);
}

}  // namespace display::terminal::input
