#include "feeder/last_call.h"

#include <cstring>

namespace bbs::feeder {

namespace {

std::uint16_t little_endian_16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::int32_t little_endian_32(const unsigned char* bytes) {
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

}  // namespace

void read_lastcall(LastCallBytes bytes, LASTCALL& record) {
    const unsigned char* base = bytes.data();
    record.LINE = base[lastcall_offset::LINE];
    read_string(base + lastcall_offset::NAME, record.NAME);
    read_string(base + lastcall_offset::HANDLE, record.HANDLE);
    read_string(base + lastcall_offset::CITY, record.CITY);
    record.BAUD = little_endian_16(base + lastcall_offset::BAUD);
    record.TIMES = little_endian_32(base + lastcall_offset::TIMES);
    read_string(base + lastcall_offset::LOGON, record.LOGON);
    read_string(base + lastcall_offset::LOGOFF, record.LOGOFF);
    record.ATTRIBUTE = base[lastcall_offset::ATTRIBUTE];
}

}  // namespace bbs::feeder
