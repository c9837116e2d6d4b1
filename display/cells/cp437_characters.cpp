#include "display/cells/cp437_characters.h"

#include <array>

namespace display::cells {
namespace {

// Codes 0 to 31 and 128 to 255; 32 to 126 are ASCII and 127 is the house.
constexpr std::array<char16_t, 32> kLowShapes = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr std::array<char16_t, 128> kHighShapes = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x0020};
constexpr char16_t kHouse = 0x2302;

// Printable codes that look most like the shapes of 0 to 31 (a caller's terminal would act on
// the control bytes themselves).
constexpr std::array<std::uint8_t, 32> kControlStandIns = {
    ' ', 0x94, 0x99, 'v', '*', '%', '&',  0xF9, 0xDB, 'o', 0xDB, 'o', '+',  'd', 'J', '*',
    '>', '<',  '|',  '!', 'P', 'S', 0xDC, '|',  '^',  'v', '>',  '<', 0xC0, '-', '^', 'v'};
constexpr std::uint8_t kHouseStandIn = 0xEF;  // the arch of the house

// The ASCII look-alikes of 0 to 31, of 127 (the house) and of 128 to 255, a string a row of 16.
constexpr std::string_view kAsciiLow =
    " oov*%&*#o#o+dd*"
    "><|!PS-|^v><L-^v";
constexpr char kAsciiHouse = '^';
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAA"   // 128: accented letters
    "EaAooouuyOUcLYPf"   // 144: letters, the currencies
    "aiounNao?--//!<>"   // 160: letters, marks, fractions, quotes
    ".:#|++++++|+++++"   // 176: shades, lines and corners
    "++++-++++++++=++"   // 192
    "+++++++++++#####"   // 208: corners, the blocks
    "aBrnEoutOOOd8oen"   // 224: Greek letters, the symbols of mathematics
    "=+><()/~o..vn2# ";  // 240
static_assert(kAsciiLow.size() == 32 && kAsciiHigh.size() == 128);

char32_t shape_of(std::uint8_t code) {
    if (code < 32) return kLowShapes[code];
    if (code == 127) return kHouse;
    if (code < 128) return code;
    return kHighShapes[code - 128];
}

struct Utf8Form {
    std::array<char, 4> bytes{};
    std::uint8_t size = 0;
};

Utf8Form utf8_of(char32_t c) {
    Utf8Form form;
    auto put = [&form](unsigned value) { form.bytes[form.size++] = static_cast<char>(value); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
    return form;
}

struct Tables {
    std::array<Utf8Form, 256> utf8{};
    std::array<char, 256> cp437{};
    Tables() {
        for (int code = 0; code < 256; ++code) {
            const auto c = static_cast<std::uint8_t>(code);
            utf8[code] = utf8_of(shape_of(c));
            cp437[code] = static_cast<char>(shown_code(CharacterSet::Cp437, c));
        }
    }
};

const Tables& tables() {
    static const Tables kTables;
    return kTables;
}

}  // namespace

char32_t cp437_to_unicode(std::uint8_t code) {
    return shape_of(code);
}

Cp437Lookup unicode_to_cp437(char32_t character) {
    if (character >= 0x20 && character < 0x7F) {
        return {true, static_cast<std::uint8_t>(character)};
    }
    for (int code = 0; code < 256; ++code) {
        if (code != 0 && code != 255 && shape_of(static_cast<std::uint8_t>(code)) == character) {
            return {true, static_cast<std::uint8_t>(code)};
        }
    }
    return {};
}

std::string_view terminal_bytes(CharacterSet characters, std::uint8_t code) {
    const Tables& t = tables();
    if (characters == CharacterSet::Cp437) return {&t.cp437[code], 1};
    return {t.utf8[code].bytes.data(), t.utf8[code].size};
}

std::uint8_t shown_code(CharacterSet characters, std::uint8_t code) {
    if (code == 0 || code == 255) return ' ';
    if (characters == CharacterSet::Utf8) return code;
    if (code < 32) return kControlStandIns[code];
    if (code == 127) return kHouseStandIn;
    return code;
}

char ascii_look_alike(std::uint8_t code) {
    if (code < 32) return kAsciiLow[code];
    if (code == 127) return kAsciiHouse;
    if (code < 128) return static_cast<char>(code);
    return kAsciiHigh[code - 128];
}

}  // namespace display::cells
