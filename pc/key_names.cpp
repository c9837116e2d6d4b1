#include "pc/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace pc {
namespace {

struct NamedKey {
    std::string_view name;
    std::uint16_t key;
};

constexpr std::array<NamedKey, 20> kNamedKeys = {{
    {"space", kKeySpace},
    {"enter", kKeyEnter},
    {"esc", kKeyEsc},
    {"tab", kKeyTab},
    {"backspace", kKeyBackspace},
    {"up", kKeyUp},
    {"down", kKeyDown},
    {"left", kKeyLeft},
    {"right", kKeyRight},
    {"f1", 0x3B00},
    {"f2", 0x3C00},
    {"f3", 0x3D00},
    {"f4", 0x3E00},
    {"f5", 0x3F00},
    {"f6", 0x4000},
    {"f7", 0x4100},
    {"f8", 0x4200},
    {"f9", 0x4300},
    {"f10", 0x4400},
    {"ctrl-c", kKeyCtrlC},
}};

// Scan codes of the US keyboard for the printable ASCII characters 32 to 126, shifted or not.
constexpr std::array<std::uint8_t, 95> kScanCodeOfCharacter = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::optional<std::uint16_t> key_from_character(char c) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code > 126) return std::nullopt;
    return static_cast<std::uint16_t>(kScanCodeOfCharacter[code - 32] << 8 | code);
}

std::optional<std::uint16_t> key_from_name(std::string_view name) {
    if (name.size() == 1) return key_from_character(name.front());
    for (const NamedKey& named : kNamedKeys) {
        if (equal_ignoring_case(name, named.name)) return named.key;
    }
    return std::nullopt;
}

}  // namespace pc
