#pragma once
// The BBS package's last-caller file, a plain sequence of 118-byte LASTCALL records,
// read strictly in order from the first record on. The BBS may add records while the feeder runs;
// the end test sees them.
//
// A disk file is read through a large buffer, and its length is asked for again only when the
// position reaches the length seen last, so walking a million records costs a handful of system
// calls. A stream (the standard input, a pipe) is read to its end at the open; it then behaves as a
// file of that many records of which only the last whole one is kept.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/dos_error.h"
#include "common/file_descriptor.h"
#include "common/heap_buffer.h"
#include "feeder/last_call.h"
#include "feeder/record_stream.h"

namespace bbs::feeder {

class LastCallerFile {
  public:
    static constexpr std::size_t kDefaultBufferRecords = 1024;

    explicit LastCallerFile(std::size_t buffer_records = kDefaultBufferRecords);

    // Opens the existing file for reading and writing (the BBS package expects its readers to ask
    // for both, although nothing is written); an empty path is the standard input. A name that
    // leads to anything but a regular file is refused with access denied, as a directory is: a
    // named pipe, held open for writing by the feeder itself, would never end, and a device has no
    // length and may never end either (/dev/zero).
    DosResult<> open(std::string_view path);
    // Takes a file already open: a disk file, or a stream that is read to its end now.
    DosResult<> open(FileDescriptor file);
    // The number of whole records in the file now; a partial record at the end is left out.
    DosResult<std::uint32_t> count();
    // True when the position is at or beyond the file's current length. The length is asked for
    // again only once the position has reached the length seen last.
    DosResult<bool> at_end() {
        if (position_ < length_seen_) return false;
        return at_end_of_current_length();
    }
    // Reads the next 118 bytes into record; fewer left in the file is error 100.
    DosResult<> read_next(LastCall& record) {
        if (stream_ || buffer_end_ - buffer_start_ < kLastCallSize)
            return read_next_refilling(record);
        take_buffered_record(record);
        return {};
    }
    DosResult<> close();

  private:
    DosResult<bool> at_end_of_current_length();
    DosResult<> refresh_length();
    DosResult<> read_next_refilling(LastCall& record);
    DosResult<> read_next_from_stream(LastCall& record);
    void take_buffered_record(LastCall& record) {
        read_last_call(LastCallBytes(buffer_.get() + buffer_start_, kLastCallSize), record);
        buffer_start_ += kLastCallSize;
        position_ += kLastCallSize;
    }
    // Makes at least one whole record available in the buffer, or reports a short record.
    DosResult<> fill_buffer();

    FileDescriptor file_;
    std::size_t capacity_;
    HeapBuffer<unsigned char> buffer_;
    std::size_t buffer_start_ = 0;  // first unread byte in the buffer
    std::size_t buffer_end_ = 0;    // end of the bytes read into the buffer
    std::uint64_t position_ = 0;    // bytes of the file taken as records
    std::uint64_t length_seen_ = 0;
    std::optional<StreamSnapshot> stream_;
};

}  // namespace bbs::feeder
