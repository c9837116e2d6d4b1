#pragma once
// Reads a DOS text file the way the programs expect:
// - a line ends at CR (13); an LF (10) right after the CR belongs to the line end, a lone LF is an
//   ordinary character;
// - the file ends at its physical end or before its first end-of-file mark (26); nothing after the
//   mark is read.
// Reading is buffered in large blocks, so walking a file line by line costs one system call per
// block. A block is looked through for the mark piece by piece as it is read, so that a reader
// built on this one (the bulletin's log reader) can look through the rest on its own walks and
// each byte is looked at once.

#include <cstddef>

#include "common/dos_error.h"
#include "common/file_descriptor.h"
#include "common/heap_buffer.h"
#include "common/short_string.h"
#include "common/text_bytes.h"

namespace bbs {

class TextReader {
  public:
    static constexpr std::size_t kDefaultBufferSize = 256 * 1024;
    // Room behind the buffer's capacity, so that a reader built on this one can load a whole
    // block of 64 bytes from anywhere in it.
    static constexpr std::size_t kRoomBehindBuffer = 64;

    explicit TextReader(FileDescriptor file, std::size_t buffer_size = kDefaultBufferSize);
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Where a reader built on this one may take its blocks from instead of its own reads: gives
    // the next block of the file and its size (0 at the physical end), pointing `bytes` at it,
    // with the room behind it.
    class BlockSource {
      public:
        virtual DosResult<std::size_t> next_block(char*& bytes) = 0;

      protected:
        ~BlockSource() = default;
    };

    // Fixed-width read: takes the next characters of the current line, up to max of them, stopping
    // before a CR, before the end-of-file mark and at the physical end. At the end of a line or of
    // the file it takes nothing and does not move.
    DosResult<std::size_t> read_field(char* out, std::size_t max);
    template <std::size_t N>
    DosResult<> read(ShortString<N>& field) {
        auto taken = read_field(field.data(), N);
        if (!taken) return Unexpected{taken.error()};
        field.set_length(*taken);
        return {};
    }

    // Skips everything up to and including the next CR and one LF right after it; at the end of the
    // file it does nothing.
    DosResult<> next_line();

    // True at the physical end or at the end-of-file mark.
    DosResult<bool> at_end() {
        if (buffered()) return false;
        return at_end_after_refill();
    }

    // Fixed-width read of at most max characters, then next line: the way a program reads the
    // fields at the start of a line and passes over the rest. One search when the line lies whole
    // in the buffer.
    DosResult<std::size_t> read_line_start(char* out, std::size_t max);

    DosResult<> close() { return file_.close(); }

  protected:
    // Reads the next block of the file into the buffer, up to the capacity, and points bytes_ at
    // it; 0 at the physical end.
    DosResult<std::size_t> read_own_block();
    void take_blocks_from(BlockSource& source) { block_source_ = &source; }
    // Makes at least one unread byte available unless the file has ended; false at the end.
    DosResult<bool> refill();
    bool buffered() const { return position_ < limit_; }
    // Looks through the next piece of the block for the end-of-file mark, moving the limit on;
    // false when the whole block has been looked through already.
    bool check_more_for_mark();
    // The end-of-file mark was found at `at`: nothing from there on is read.
    void end_at_mark(std::size_t at) {
        limit_ = filled_ = at;
        ended_ = true;
    }

    // The buffer starts on a page boundary. Reads of whole blocks then copy from the system's page
    // cache to the same offset within a page, which some processors copy several times faster
    // than to a buffer that starts a few bytes into a page.
    static constexpr std::size_t kBufferAlignment = 4096;

    FileDescriptor file_;
    HeapBuffer<char> buffer_;
    // The block being read: the buffer, or a block from the block source.
    char* bytes_;
    BlockSource* block_source_ = nullptr;
    std::size_t capacity_;
    std::size_t position_ = 0;
    // End of the readable bytes in the buffer: those before it hold no end-of-file mark.
    std::size_t limit_ = 0;
    // End of the bytes read into the buffer; when a mark is found, both ends move to it.
    std::size_t filled_ = 0;
    bool ended_ = false;  // physical end reached or end-of-file mark seen

  private:
    DosResult<bool> at_end_after_refill();
};

}  // namespace bbs
