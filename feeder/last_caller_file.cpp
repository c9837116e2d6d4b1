#include "feeder/last_caller_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/file_opening.h"

namespace bbs::feeder {

LastCallerFile::LastCallerFile(std::size_t buffer_records)
    : capacity_((buffer_records > 0 ? buffer_records : 1) * kLastCallSize) {}

DosResult<> LastCallerFile::open(std::string_view path) {
    BBS_TRY_LET(opened, open_for_reading_and_writing(path));
    struct stat info {};
    if (::fstat(opened.get(), &info) != 0)
        return Unexpected{dos_error_from_errno(errno, FileOperation::Open)};
    if (!opened.is_standard_stream() && !S_ISREG(info.st_mode)) return Unexpected{kAccessDenied};
    return open(std::move(opened));
}

DosResult<> LastCallerFile::open(FileDescriptor file) {
    file_ = std::move(file);
    struct stat info {};
    if (::fstat(file_.get(), &info) != 0)
        return Unexpected{dos_error_from_errno(errno, FileOperation::Open)};
    if (file_.is_standard_stream() || !S_ISREG(info.st_mode)) {
        BBS_TRY_LET(snapshot, read_stream_to_end(file_.get(), capacity_ / kLastCallSize));
        stream_ = std::move(snapshot);
        length_seen_ = stream_->length;
        return {};
    }
    buffer_ = heap_buffer<unsigned char>(capacity_);
    length_seen_ = static_cast<std::uint64_t>(info.st_size);
    return {};
}

DosResult<> LastCallerFile::refresh_length() {
    if (stream_) return {};
    struct stat info {};
    if (::fstat(file_.get(), &info) != 0)
        return Unexpected{dos_error_from_errno(errno, FileOperation::Read)};
    length_seen_ = static_cast<std::uint64_t>(info.st_size);
    return {};
}

DosResult<std::uint32_t> LastCallerFile::count() {
    BBS_TRY(refresh_length());
    return static_cast<std::uint32_t>(length_seen_ / kLastCallSize);
}

DosResult<bool> LastCallerFile::at_end_of_current_length() {
    BBS_TRY(refresh_length());
    return position_ >= length_seen_;
}

DosResult<> LastCallerFile::fill_buffer() {
    const std::size_t left = buffer_end_ - buffer_start_;
    std::memmove(buffer_.get(), buffer_.get() + buffer_start_, left);
    buffer_start_ = 0;
    buffer_end_ = left;
    while (buffer_end_ < kLastCallSize) {
        const ssize_t count =
            ::read(file_.get(), buffer_.get() + buffer_end_, capacity_ - buffer_end_);
        if (count < 0) {
            if (errno == EINTR) continue;
            return Unexpected{dos_error_from_errno(errno, FileOperation::Read)};
        }
        if (count == 0) return Unexpected{kDiskReadError};
        buffer_end_ += static_cast<std::size_t>(count);
    }
    return {};
}

DosResult<> LastCallerFile::read_next_from_stream(LastCall& record) {
    if (position_ > stream_->length || stream_->length - position_ < kLastCallSize)
        return Unexpected{kDiskReadError};
    position_ += kLastCallSize;
    // Only the last whole record was kept; the ones before it are read as blank records.
    const std::uint64_t last_whole_end = stream_->length / kLastCallSize * kLastCallSize;
    if (position_ == last_whole_end && stream_->last_record) {
        read_last_call(LastCallBytes(*stream_->last_record), record);
    } else {
        record = LastCall{};
    }
    return {};
}

DosResult<> LastCallerFile::read_next_refilling(LastCall& record) {
    if (stream_) return read_next_from_stream(record);
    BBS_TRY(fill_buffer());
    take_buffered_record(record);
    return {};
}

DosResult<> LastCallerFile::close() {
    buffer_.reset();
    return file_.close();
}

}  // namespace bbs::feeder
