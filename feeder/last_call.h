#pragma once
// LASTCALL, the 118-byte record that the BBS package adds to its last-caller file after each call.
// Integers are little-endian; a string of at most N characters takes N + 1 bytes, a length byte and
// N character bytes of which only the first "length" belong to the value. Fields follow one another
// without gaps.

#include <cstddef>
#include <cstdint>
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
// is read as the maximum: the value never reaches into the next field.
void read_lastcall(LastCallBytes bytes, LASTCALL& record);

}  // namespace bbs::feeder
