#pragma once
// Reads a DOS text file the way the programs expect:
// - a line ends at CR (13); an LF (10) right after the CR belongs to the line end, a lone LF is an
//   ordinary character;
// - the file ends at its physical end or before its first end-of-file mark (26); nothing after the
//   mark is read.
// Reading is buffered in large blocks, so walking a file line by line costs one system call per
// block.

#include <cstddef>
#include <memory>

#include "common/dos_error.h"
#include "common/file_descriptor.h"
#include "common/short_string.h"

namespace bbs {

class TextReader {
  public:
    static constexpr std::size_t kDefaultBufferSize = 256 * 1024;

    explicit TextReader(FileDescriptor file, std::size_t buffer_size = kDefaultBufferSize);

    // Fixed-width read: takes the next characters of the current line, up to max of them, stopping
    // before a CR, before the end-of-file mark and at the physical end. At the end of a line or of
    // the file it takes nothing and does not move.
    DosResult<std::size_t> read_field(char* out, std::size_t max);
    template <std::size_t N>
    DosStatus read(ShortString<N>& field) {
        auto taken = read_field(field.data(), N);
        if (!taken) return Unexpected{taken.error()};
        field.set_length(*taken);
        return {};
    }

    // Skips everything up to and including the next CR and one LF right after it; at the end of the
    // file it does nothing.
    DosStatus next_line();

    // True at the physical end or at the end-of-file mark.
    DosResult<bool> at_end();

    DosStatus close() { return file_.close(); }

  private:
    // Makes at least one unread byte available unless the file has ended; false at the end.
    DosResult<bool> refill();
    bool buffered() const { return position_ < limit_; }

    FileDescriptor file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t position_ = 0;
    std::size_t limit_ =
        0;                // end of the readable bytes in the buffer: an end-of-file mark stops it
    bool ended_ = false;  // physical end reached or end-of-file mark seen
};

}  // namespace bbs
