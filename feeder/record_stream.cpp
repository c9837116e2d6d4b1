#include "feeder/record_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/heap_buffer.h"

namespace bbs::feeder {

namespace {

// Fills the buffer to the brim unless the stream ends first; a pipe hands over what it has, so
// one read is not enough. Gives the number of bytes in the buffer.
DosResult<std::size_t> fill(int fd, unsigned char* buffer, std::size_t capacity) {
    std::size_t used = 0;
    while (used < capacity) {
        const ssize_t count = ::read(fd, buffer + used, capacity - used);
        if (count < 0) {
            if (errno == EINTR) continue;
            return Unexpected{dos_error_from_errno(errno, FileOperation::Read)};
        }
        if (count == 0) break;
        used += static_cast<std::size_t>(count);
    }
    return used;
}

}  // namespace

DosResult<StreamSnapshot> read_stream_to_end(int fd, std::size_t buffer_records) {
    // Every fill starts on a record boundary because the buffer holds whole records, so the last
    // whole record of the stream is the last whole record of the last buffer that had one.
    const std::size_t capacity = (buffer_records > 0 ? buffer_records : 1) * kLastCallSize;
    const auto buffer = heap_buffer<unsigned char>(capacity);
    StreamSnapshot snapshot;
    for (;;) {
        BBS_TRY_LET(filled, fill(fd, buffer.get(), capacity));
        const std::size_t used = filled;
        snapshot.length += used;
        if (const std::size_t whole = used / kLastCallSize; whole > 0) {
            snapshot.last_record.emplace();
            std::memcpy(snapshot.last_record->data(), buffer.get() + (whole - 1) * kLastCallSize,
                        kLastCallSize);
        }
        if (used < capacity) return snapshot;
    }
}

}  // namespace bbs::feeder
