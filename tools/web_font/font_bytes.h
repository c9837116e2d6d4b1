#pragma once
// Big-endian fields appended to a font table, as every table of a TrueType or WOFF file stores
// them.

#include <cstdint>
#include <string_view>
#include <vector>

namespace web_font {

struct FontBytes {
    std::vector<std::uint8_t> bytes;

    FontBytes& u8(unsigned value) {
        bytes.push_back(static_cast<std::uint8_t>(value));
        return *this;
    }
    FontBytes& u16(unsigned value) { return u8(value >> 8 & 0xFF).u8(value & 0xFF); }
    FontBytes& i16(int value) { return u16(static_cast<std::uint16_t>(value)); }
    FontBytes& u32(std::uint32_t value) { return u16(value >> 16).u16(value & 0xFFFF); }
    FontBytes& u64(std::uint64_t value) {
        return u32(static_cast<std::uint32_t>(value >> 32)).u32(value & 0xFFFFFFFF);
    }
    FontBytes& tag(std::string_view four) {
        for (const char c : four)
            u8(static_cast<unsigned char>(c));
        return *this;
    }
    FontBytes& pad_to_4() {
        while (bytes.size() % 4 != 0)
            u8(0);
        return *this;
    }
    // Puts a 32-bit value at `at`, over what is there.
    void put_u32(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
};

}  // namespace web_font
