#pragma once
// Writes text to a file or the standard output through a large buffer. The writer knows whose bytes
// it holds: every write belongs to the call site the writer was last told of, and a failure to hand
// the bytes to the system is reported at that site. A short write, such as on a full disk, is DOS
// error 101.

#include <cstddef>
#include <cstring>
#include <string_view>

#include "common/dos_error.h"
#include "common/file_descriptor.h"
#include "common/heap_buffer.h"

namespace bbs {

inline constexpr std::string_view kLineBreak = "\r\n";

class TextWriter {
  public:
    static constexpr std::size_t kDefaultBufferSize = 64 * 1024;

    explicit TextWriter(FileDescriptor file, std::size_t buffer_size = kDefaultBufferSize);

    // The bytes written from now on are those of `site`. When the site changes, the bytes of the
    // one before are handed to the system first, so that the buffer only ever holds the bytes of
    // one site and a failed write is reported where it was made. A run changes sites a few times,
    // so this costs a system call or two.
    RunResult<> begin_site(Location site) {
        if (site == site_) return {};
        RunResult<> handed = flush();
        site_ = site;
        return handed;
    }

    RunResult<> write(std::string_view text) {
        // Most writes are a few characters that fit behind what is buffered: copied in place, with
        // no call.
        if (text.size() <= capacity_ - used_) {
            if (!text.empty()) std::memcpy(buffer_.get() + used_, text.data(), text.size());
            used_ += text.size();
            return {};
        }
        return write_through(text);
    }
    RunResult<> write_line(std::string_view text = {});  // text, then CR LF
    RunResult<> write_number(long value);                // decimal, minus sign when negative
    // Hands what is buffered to the system.
    RunResult<> flush();
    // Flushes, then closes the file (a standard stream stays open); a failure of the close itself
    // is reported at `close_site`.
    RunResult<> close(Location close_site);

    const FileDescriptor& file() const { return file_; }
    // How many of the bytes handed to the system so far end with a line end: what stays of the
    // text when the rest is cut off, so that it ends with a whole line.
    std::size_t whole_lines_handed() const { return whole_lines_handed_; }

  private:
    // A write that does not fit: hands the buffer to the system first.
    RunResult<> write_through(std::string_view text);
    RunResult<> write_out(const char* data, std::size_t size);

    FileDescriptor file_;
    HeapBuffer<char> buffer_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    std::size_t handed_ = 0;
    std::size_t whole_lines_handed_ = 0;
    Location site_;
};

// The earliest failure wins. Before a failure is reported, the bytes that earlier writes left in
// the buffer are handed to the system; if that fails, the write failure came first and is the one
// reported. `outcome` is given back when it is no failure.
RunResult<> hand_over_before(TextWriter& out, RunResult<> outcome);

}  // namespace bbs
