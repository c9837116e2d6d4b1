#pragma once
// LastCall (LASTCALL), the 118-byte record that the BBS package adds to its last-caller file after
// each call. Integers are little-endian; a string of at most N characters takes N + 1 bytes, a
// length byte and N character bytes of which only the first "length" belong to the value. Fields
// follow one another without gaps.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "common/short_string.h"

namespace bbs::feeder {

inline constexpr std::size_t kLastCallSize = 118;

// Byte offsets of the fields within the record.
namespace last_call_offset {
inline constexpr std::size_t kNodeLine = 0;
inline constexpr std::size_t kName = 1;
inline constexpr std::size_t kHandle = 37;
inline constexpr std::size_t kCity = 73;
inline constexpr std::size_t kBaud = 99;
inline constexpr std::size_t kTimes = 101;
inline constexpr std::size_t kLogonTime = 105;
inline constexpr std::size_t kLogoffTime = 111;
inline constexpr std::size_t kAttribute = 117;
}  // namespace last_call_offset

// The fields under their names in the record layout: LINE, NAME, HANDLE, CITY, BAUD, TIMES, LOGON,
// LOGOFF, ATTRIBUTE.
struct LastCall {
    std::uint8_t node_line = 0;  // LINE, not used
    ShortString<35> name;        // NAME: the caller's name, reported to the log
    ShortString<35> handle;      // HANDLE, not reported
    ShortString<25> city;        // CITY: the caller's location, reported to the log
    std::uint16_t baud = 0;      // BAUD: the connect speed
    std::int32_t times = 0;      // TIMES, not used
    // LOGON: the log-on time, the identity of the call and the time column of the log.
    ShortString<5> logon_time;
    ShortString<5> logoff_time;  // LOGOFF, not used
    std::uint8_t attribute = 0;  // ATTRIBUTE, not used
};

using LastCallBytes = std::span<const unsigned char, kLastCallSize>;

// Overwrites every field of the record from its stored bytes. A length byte above a field's maximum
// is read as the maximum: the value never reaches into the next field. Inline: it runs once for
// every record of the file.
namespace last_call_detail {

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

}  // namespace last_call_detail

inline void read_last_call(LastCallBytes bytes, LastCall& record) {
    const unsigned char* base = bytes.data();
    record.node_line = base[last_call_offset::kNodeLine];
    last_call_detail::read_string(base + last_call_offset::kName, record.name);
    last_call_detail::read_string(base + last_call_offset::kHandle, record.handle);
    last_call_detail::read_string(base + last_call_offset::kCity, record.city);
    record.baud = last_call_detail::little_endian_16(base + last_call_offset::kBaud);
    record.times = last_call_detail::little_endian_32(base + last_call_offset::kTimes);
    last_call_detail::read_string(base + last_call_offset::kLogonTime, record.logon_time);
    last_call_detail::read_string(base + last_call_offset::kLogoffTime, record.logoff_time);
    record.attribute = base[last_call_offset::kAttribute];
}

}  // namespace bbs::feeder
