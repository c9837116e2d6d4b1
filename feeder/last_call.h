#pragma once
// LASTCALL, the 118-byte record that the BBS package adds to its last-caller file after each call.
// Integers are little-endian; a string of at most N characters takes N + 1 bytes, a length byte and
// N character bytes of which only the first "length" belong to the value. Fields follow one another
// without gaps.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "common/short_string.h"

namespace bbs::feeder {

inline constexpr std::size_t kLastCallSize = 118;

// Byte offsets of the fields within the record.
namespace lastcall_offset {
inline constexpr std::size_t LINE = 0;
inline constexpr std::size_t NAME = 1;
inline constexpr std::size_t HANDLE = 37;
inline constexpr std::size_t CITY = 73;
inline constexpr std::size_t BAUD = 99;
inline constexpr std::size_t TIMES = 101;
inline constexpr std::size_t LOGON = 105;
inline constexpr std::size_t LOGOFF = 111;
inline constexpr std::size_t ATTRIBUTE = 117;
}  // namespace lastcall_offset

struct LASTCALL {
    std::uint8_t LINE = 0;
    ShortString<35> NAME;    // the caller's name, reported to the log
    ShortString<35> HANDLE;  // not reported
    ShortString<25> CITY;    // the caller's location, reported to the log
    std::uint16_t BAUD = 0;  // connect speed
    std::int32_t TIMES = 0;
    ShortString<5> LOGON;  // log-on time: the identity of the call and the time column of the log
    ShortString<5> LOGOFF;
    std::uint8_t ATTRIBUTE = 0;
};

using LastCallBytes = std::span<const unsigned char, kLastCallSize>;

// Overwrites every field of the record from its stored bytes. A length byte above a field's maximum
// is read as the maximum: the value never reaches into the next field. Inline: it runs once for
// every record of the file.
namespace lastcall_detail {

inline std::uint16_t little_endian_16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

inline std::int32_t little_endian_32(const unsigned char* bytes) {
    const std::uint32_t value =
        static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
        static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return static_cast<std::int32_t>(value);
}

// Copies the whole field (a fixed size, so the copy is cheap) and lets the short string clamp the
// length byte to the field's maximum.
template <std::size_t N>
void read_string(const unsigned char* field, ShortString<N>& value) {
    std::memcpy(value.data(), field + 1, N);
    value.set_length(field[0]);
}

}  // namespace lastcall_detail

inline void read_lastcall(LastCallBytes bytes, LASTCALL& record) {
    const unsigned char* base = bytes.data();
    record.LINE = base[lastcall_offset::LINE];
    lastcall_detail::read_string(base + lastcall_offset::NAME, record.NAME);
    lastcall_detail::read_string(base + lastcall_offset::HANDLE, record.HANDLE);
    lastcall_detail::read_string(base + lastcall_offset::CITY, record.CITY);
    record.BAUD = lastcall_detail::little_endian_16(base + lastcall_offset::BAUD);
    record.TIMES = lastcall_detail::little_endian_32(base + lastcall_offset::TIMES);
    lastcall_detail::read_string(base + lastcall_offset::LOGON, record.LOGON);
    lastcall_detail::read_string(base + lastcall_offset::LOGOFF, record.LOGOFF);
    record.ATTRIBUTE = base[lastcall_offset::ATTRIBUTE];
}

}  // namespace bbs::feeder
