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
#include "common/line_run_search.h"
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
    DosResult<bool> at_end() {
        if (buffered()) return false;
        return at_end_after_refill();
    }

    // Fixed-width read of at most max characters, then next line: the way a program reads the
    // fields at the start of a line and passes over the rest. One search when the line lies whole
    // in the buffer.
    DosResult<std::size_t> read_line_start(char* out, std::size_t max);

    // Reads line after line, each as a fixed-width read of at most N characters into field and a
    // move to the next line, as long as go_on(field) holds; the line that ends it is read too. At
    // the end of the file the field is empty and the skip ends whatever go_on says. The same as
    // read() and next_line() in a loop, but lines that lie whole in the buffer are walked with a
    // block-wise search for their line ends, and for a short field (up to kMaxRunPrefix) lines
    // that start with the same N characters as the last one go_on passed are passed without
    // asking again, a whole run of them at once: go_on must depend on the field alone.
    template <std::size_t N, class GoOn>
    DosStatus skip_lines(ShortString<N>& field, GoOn go_on);

    DosStatus close() { return file_.close(); }

  private:
    // Makes at least one unread byte available unless the file has ended; false at the end.
    DosResult<bool> refill();
    bool buffered() const { return position_ < limit_; }
    DosResult<bool> at_end_after_refill();
    // The fast part of skip_lines: true when go_on ended the skip, false when the next line does
    // not lie whole in the buffer (with the byte after its CR, which may be its LF). passed holds
    // the last field of N characters that go_on passed, passed_length is 0 while there is none.
    template <std::size_t N, class GoOn>
    bool skip_buffered_lines(ShortString<N>& field, GoOn& go_on, char (&passed)[N],
                             std::size_t& passed_length);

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
    char passed[N];
    std::size_t passed_length = 0;
    for (;;) {
        if (skip_buffered_lines(field, go_on, passed, passed_length)) return {};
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
bool TextReader::skip_buffered_lines(ShortString<N>& field, GoOn& go_on, char (&passed)[N],
                                     std::size_t& passed_length) {
    const char* const bytes = buffer_.get();
    const std::size_t limit = limit_;
    std::size_t line = position_;
    if (line + N > limit) return false;
    // The buffer has a block of room behind its capacity, so whole blocks can always be loaded
    // and the byte after a CR always read; bits from behind the limit are cleared.
    const auto carriage_returns_from = [&](std::size_t start) {
        std::uint64_t mask = carriage_returns_in_block(bytes + start);
        if (limit - start < kSearchBlockSize) mask &= (std::uint64_t{1} << (limit - start)) - 1;
        return mask;
    };
    std::size_t block = line;
    std::uint64_t ends = carriage_returns_from(block);
    // The run search is made once for each run of alike lines.
    bool searched_run = false;
    // Each round: line is the start of a line whose first N bytes are buffered.
    for (;;) {
        // The passed field holds no CR, so a line that starts with it has at least N characters.
        // Wide fields seldom repeat, so they are not remembered.
        const bool same_as_passed =
            N <= kMaxRunPrefix && passed_length == N && std::memcmp(bytes + line, passed, N) == 0;
        if constexpr (N <= kMaxRunPrefix) {
            // Lines that begin like this one need no look of their own.
            if (same_as_passed && !searched_run) {
                searched_run = true;
                const std::size_t last = last_alike_line_end<N>(bytes, line, limit, passed);
                if (last != kNoRun) {
                    line = last + 2;
                    block = line;
                    ends = carriage_returns_from(block);
                    continue;
                }
            }
        }
        while (ends == 0) {
            block += kSearchBlockSize;
            if (block >= limit) {
                position_ = line;
                return false;
            }
            ends = carriage_returns_from(block);
        }
        const std::size_t cr = block + static_cast<std::size_t>(std::countr_zero(ends));
        ends &= ends - 1;
        if (!same_as_passed) {
            if (cr + 1 >= limit) break;
            // A whole field width is buffered: copied as a constant size, a few moves.
            const std::size_t width = cr - line < N ? cr - line : N;
            std::memcpy(field.data(), bytes + line, N);
            field.set_length(width);
            if (!go_on(field)) {
                position_ = cr + 1 + (bytes[cr + 1] == '\n' ? 1 : 0);
                return true;
            }
            if (N <= kMaxRunPrefix && width == N) {
                std::memcpy(passed, bytes + line, N);
                passed_length = N;
            }
            searched_run = false;
        }
        // When the next line's first N bytes (or the LF before it) are not all buffered, this line
        // is left to the plain reads, which ask go_on about it again.
        const std::size_t next = cr + 1 + (bytes[cr + 1] == '\n' ? 1 : 0);
        if (next + N > limit) break;
        line = next;
    }
    position_ = line;
    return false;
}

}  // namespace bbs
