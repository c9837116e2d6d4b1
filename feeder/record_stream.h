#pragma once
// A last-caller file that is a stream (the standard input, a pipe) has no length to ask for and
// cannot be read twice. It is read to its end once, keeping only what the run needs: the number of
// bytes and the last whole record.

#include <array>
#include <cstdint>
#include <optional>

#include "common/dos_error.h"
#include "feeder/last_call.h"

namespace bbs::feeder {

struct StreamSnapshot {
    std::uint64_t length = 0;                                             // bytes in the stream
    std::optional<std::array<unsigned char, kLastCallSize>> last_record;  // none below 118 bytes
};

// Reads the stream behind fd to its end through a buffer of buffer_records records.
DosResult<StreamSnapshot> read_stream_to_end(int fd, std::size_t buffer_records);

}  // namespace bbs::feeder
