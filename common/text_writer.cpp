#include "common/text_writer.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace bbs {

TextWriter::TextWriter(FileDescriptor file, std::size_t buffer_size)
    : file_(std::move(file)), buffer_(heap_buffer<char>(buffer_size)), capacity_(buffer_size) {}

RunResult<> TextWriter::write_out(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t count = ::write(file_.get(), data, size);
        if (count < 0) {
            if (errno == EINTR) continue;
            return Unexpected{Failure{dos_error_from_errno(errno, FileOperation::Write), site_}};
        }
        if (count == 0) return Unexpected{Failure{kDiskWriteError, site_}};
        // Searched from the end, the last line end of a buffer of text is found at once.
        if (const void* line_end = ::memrchr(data, '\n', static_cast<std::size_t>(count)))
            whole_lines_handed_ =
                handed_ + static_cast<std::size_t>(static_cast<const char*>(line_end) - data) + 1;
        handed_ += static_cast<std::size_t>(count);
        data += count;
        size -= static_cast<std::size_t>(count);
    }
    return {};
}

RunResult<> TextWriter::flush() {
    const std::size_t size = used_;
    used_ = 0;
    return write_out(buffer_.get(), size);
}

RunResult<> TextWriter::write_through(std::string_view text) {
    BBS_TRY(flush());
    if (text.size() >= capacity_) return write_out(text.data(), text.size());
    std::memcpy(buffer_.get(), text.data(), text.size());
    used_ = text.size();
    return {};
}

RunResult<> TextWriter::write_line(std::string_view text) {
    BBS_TRY(write(text));
    return write(kLineBreak);
}

RunResult<> TextWriter::write_number(long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

RunResult<> TextWriter::close(Location close_site) {
    BBS_TRY(flush());
    if (auto closed = file_.close(); !closed)
        return Unexpected{Failure{closed.error(), close_site}};
    return {};
}

RunResult<> hand_over_before(TextWriter& out, RunResult<> outcome) {
    if (outcome) return outcome;
    BBS_TRY(out.flush());
    return outcome;
}

}  // namespace bbs
