#include "common/text_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bbs {

namespace {
constexpr char kCarriageReturn = kCarriageReturnByte;
constexpr char kLineFeed = 10;
constexpr char kEndOfFileMark = kEndOfFileMarkByte;
}  // namespace

TextReader::TextReader(FileDescriptor file, std::size_t buffer_size)
    : file_(std::move(file)),
      buffer_(
          heap_buffer<char>(buffer_size + kRoomBehindBuffer, Contents::Zeroed, kBufferAlignment)),
      bytes_(buffer_.get()),
      capacity_(buffer_size) {}

DosResult<std::size_t> TextReader::read_own_block() {
    bytes_ = buffer_.get();
    ssize_t count;
    do {
        count = ::read(file_.get(), bytes_, capacity_);
    } while (count < 0 && errno == EINTR);
    if (count < 0) return Unexpected{dos_error_from_errno(errno, FileOperation::Read)};
    return static_cast<std::size_t>(count);
}

DosResult<bool> TextReader::refill() {
    if (buffered()) return true;
    if (check_more_for_mark()) return buffered();
    if (ended_) return false;
    position_ = 0;
    limit_ = 0;
    filled_ = 0;
    BBS_TRY_LET(count, block_source_ ? block_source_->next_block(bytes_) : read_own_block());
    if (count == 0) {
        ended_ = true;
        return false;
    }
    filled_ = count;
    check_more_for_mark();
    return buffered();
}

bool TextReader::check_more_for_mark() {
    // Small pieces, 1/256 of the buffer: most of a block is left to the walks of the bulletin's
    // log reader, which look through it on the way.
    const std::size_t piece = std::max<std::size_t>(1, capacity_ / 256);
    if (limit_ == filled_) return false;
    const std::size_t end = std::min(filled_, limit_ + piece);
    if (const void* mark = std::memchr(bytes_ + limit_, kEndOfFileMark, end - limit_)) {
        end_at_mark(static_cast<std::size_t>(static_cast<const char*>(mark) - bytes_));
    } else {
        limit_ = end;
    }
    return true;
}

DosResult<std::size_t> TextReader::read_field(char* out, std::size_t max) {
    std::size_t taken = 0;
    while (taken < max) {
        BBS_TRY_LET(more, refill());
        if (!more) break;
        const std::size_t wanted = std::min(max - taken, limit_ - position_);
        const char* start = bytes_ + position_;
        const void* cr = std::memchr(start, kCarriageReturn, wanted);
        const std::size_t run =
            cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start) : wanted;
        std::memcpy(out + taken, start, run);
        taken += run;
        position_ += run;
        if (cr) break;
    }
    return taken;
}

DosResult<> TextReader::next_line() {
    for (;;) {
        BBS_TRY_LET(more, refill());
        if (!more) return {};
        const char* start = bytes_ + position_;
        const void* cr = std::memchr(start, kCarriageReturn, limit_ - position_);
        if (!cr) {
            position_ = limit_;
            continue;
        }
        position_ += static_cast<std::size_t>(static_cast<const char*>(cr) - start) + 1;
        break;
    }
    BBS_TRY_LET(more, refill());
    if (more && bytes_[position_] == kLineFeed) ++position_;
    return {};
}

DosResult<bool> TextReader::at_end_after_refill() {
    BBS_TRY_LET(more, refill());
    return !more;
}

DosResult<std::size_t> TextReader::read_line_start(char* out, std::size_t max) {
    if (buffered()) {
        const char* start = bytes_ + position_;
        const auto* cr =
            static_cast<const char*>(std::memchr(start, kCarriageReturn, limit_ - position_));
        // Whole in the buffer, with the byte after the CR that may be its LF.
        if (cr && cr + 1 < bytes_ + limit_) {
            const auto length = static_cast<std::size_t>(cr - start);
            const std::size_t taken = std::min(length, max);
            std::memcpy(out, start, taken);
            position_ += length + 1;
            if (bytes_[position_] == kLineFeed) ++position_;
            return taken;
        }
    }
    auto taken = read_field(out, max);
    if (!taken) return taken;
    BBS_TRY(next_line());
    return taken;
}

}  // namespace bbs
