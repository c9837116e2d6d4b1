#pragma once
// Writes text to a file or the standard output through a large buffer. Every write reports failure
// at once when it had to hand the buffer to the system and that failed; a short write, such as on a
// full disk, is DOS error 101.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "common/dos_error.h"
#include "common/file_descriptor.h"

namespace bbs {

inline constexpr std::string_view kLineBreak = "\r\n";

class TextWriter {
  public:
    static constexpr std::size_t kDefaultBufferSize = 64 * 1024;

    explicit TextWriter(FileDescriptor file, std::size_t buffer_size = kDefaultBufferSize);

    DosStatus write(std::string_view text) {
        // Most writes are a few characters that fit behind what is buffered: copied in place, with
        // no call.
        if (text.size() <= capacity_ - used_) {
            if (!text.empty()) std::memcpy(buffer_.get() + used_, text.data(), text.size());
            used_ += text.size();
            return {};
        }
        return write_through(text);
    }
    DosStatus write_line(std::string_view text = {});  // text, then CR LF
    DosStatus write_number(long value);                // decimal, minus sign when negative
    DosStatus flush();
    // Flushes, then closes the file (a standard stream stays open).
    DosStatus close();

    const FileDescriptor& file() const { return file_; }

  private:
    // A write that does not fit: hands the buffer to the system first.
    DosStatus write_through(std::string_view text);
    DosStatus write_out(const char* data, std::size_t size);

    FileDescriptor file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t used_ = 0;
};

}  // namespace bbs
