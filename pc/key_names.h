#pragma once
// Names of keys as scripts and terminals write them, and the BIOS scan:character words they stand
// for on a US keyboard.

#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

// Well-known key words (scan code high byte, character code low byte).
inline constexpr std::uint16_t kKeyEnter = 0x1C0D;
inline constexpr std::uint16_t kKeyEsc = 0x011B;
inline constexpr std::uint16_t kKeySpace = 0x3920;
inline constexpr std::uint16_t kKeyTab = 0x0F09;
inline constexpr std::uint16_t kKeyBackspace = 0x0E08;
inline constexpr std::uint16_t kKeyUp = 0x4800;
inline constexpr std::uint16_t kKeyDown = 0x5000;
inline constexpr std::uint16_t kKeyLeft = 0x4B00;
inline constexpr std::uint16_t kKeyRight = 0x4D00;
inline constexpr std::uint16_t kKeyF1 = 0x3B00;  // F1 to F10 are 0x3B00 to 0x4400
inline constexpr std::uint16_t kKeyCtrlC = 0x2E03;
inline constexpr std::uint16_t kKeyCtrlBreak = 0x0000;  // what the BIOS buffers for Ctrl-Break

// The key named by `name`: "space", "enter", "esc", "tab", "backspace", "up", "down", "left",
// "right", "f1" to "f10", "ctrl-c" (letter case ignored), or one printable ASCII character (32 to
// 126, taken as typed: "A" is a shifted a). Anything else gives nothing.
std::optional<std::uint16_t> key_from_name(std::string_view name);

// The key word that typing the printable ASCII character c (32 to 126) produces; nothing otherwise.
std::optional<std::uint16_t> key_from_character(char c);

}  // namespace pc
