#pragma once
// Reads a DOS text file the way the programs expect:
// - a line ends at CR (13); an LF (10) right after the CR belongs to the line end, a lone LF is an
//   ordinary character;
// - the file ends at its physical end or before its first end-of-file mark (26); nothing after the
//   mark is read.
// Reading is buffered in large blocks, so walking a file line by line costs one system call per
// block.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/carriage_return_search.h"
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

    // Reads line after line, each as a fixed-width read of at most N characters into field and a
    // move to the next line, as long as go_on(field) holds; the line that ends it is read too. At
    // the end of the file the field is empty and the skip ends whatever go_on says. The same as
    // read() and next_line() in a loop, but lines that lie whole in the buffer are walked with a
    // block-wise search for their line ends, a few instructions per line.
    template <std::size_t N, class GoOn>
    DosStatus skip_lines(ShortString<N>& field, GoOn go_on);

    DosStatus close() { return file_.close(); }

  private:
    // Makes at least one unread byte available unless the file has ended; false at the end.
    DosResult<bool> refill();
    bool buffered() const { return position_ < limit_; }
    // The fast part of skip_lines: true when go_on ended the skip, false when the next line does
    // not lie whole in the buffer (with the byte after its CR, which may be its LF).
    template <std::size_t N, class GoOn>
    bool skip_buffered_lines(ShortString<N>& field, GoOn& go_on);

    FileDescriptor file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t position_ = 0;
    std::size_t limit_ =
        0;                // end of the readable bytes in the buffer: an end-of-file mark stops it
    bool ended_ = false;  // physical end reached or end-of-file mark seen
};

template <std::size_t N, class GoOn>
DosStatus TextReader::skip_lines(ShortString<N>& field, GoOn go_on) {
    for (;;) {
        if (skip_buffered_lines(field, go_on)) return {};
        auto end = at_end();
        if (!end) return Unexpected{end.error()};
        if (*end) {
            field.set_length(0);
            return {};
        }
        if (auto taken = read(field); !taken) return taken;
        if (auto moved = next_line(); !moved) return moved;
        if (!go_on(field)) return {};
    }
}

template <std::size_t N, class GoOn>
bool TextReader::skip_buffered_lines(ShortString<N>& field, GoOn& go_on) {
    const char* const bytes = buffer_.get();
    std::size_t line = position_;
    if (line >= limit_) return false;
    // The buffer has a block of room behind its capacity, so whole blocks can always be loaded;
    // bits from behind limit_ are cleared.
    std::size_t block = line - line % kSearchBlockSize;
    const auto in_block = [&](std::size_t start) {
        std::uint64_t mask = carriage_returns_in_block(bytes + start);
        if (limit_ - start < kSearchBlockSize) mask &= (std::uint64_t{1} << (limit_ - start)) - 1;
        return mask;
    };
    std::uint64_t ends = in_block(block) & (~std::uint64_t{0} << (line - block));
    for (;;) {
        while (ends == 0) {
            block += kSearchBlockSize;
            if (block >= limit_) return false;
            ends = in_block(block);
        }
        const std::size_t cr = block + static_cast<std::size_t>(std::countr_zero(ends));
        ends &= ends - 1;
        std::size_t next = cr + 1;
        if (next >= limit_) return false;
        if (bytes[next] == '\n') ++next;
        const std::size_t width = std::min(N, cr - line);
        std::memcpy(field.data(), bytes + line, width);
        field.set_length(width);
        position_ = next;
        if (!go_on(field)) return true;
        line = next;
    }
}

}  // namespace bbs
