#pragma once
// Reads a large mailer's log ahead of the scan, on other processors. Copying a cached file into
// a buffer costs the system about as long as the scan of the copy takes: with threads that copy
// the next blocks, in turns, into a ring that the scan takes them from, the scan no longer waits
// for the copies. Worth it only for a regular file of many blocks.

#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "bulletin/waitable_count.h"
#include "common/heap_buffer.h"

namespace bbs::zembran {

class LogReadAhead {
  public:
    struct Block {
        char* bytes;
        std::size_t count;  // fewer than a block's size at the end of the file
        int error;          // the system's error number of a failed read, 0 otherwise
    };
    static constexpr unsigned kMaxThreads = 2;

    // Starts up to `threads` threads (at most kMaxThreads) that read `file` from `start` on in
    // blocks of block_size, each with room_behind bytes of room behind it. When no thread starts,
    // started() is false and the reader reads by itself.
    LogReadAhead(int file, off_t start, std::size_t block_size, std::size_t room_behind,
                 unsigned threads);
    // Stops the threads and waits for them.
    ~LogReadAhead();
    LogReadAhead(const LogReadAhead&) = delete;
    LogReadAhead& operator=(const LogReadAhead&) = delete;

    bool started() const { return started_threads_ > 0; }

    // The next block in the file's order, once read; the block taken before it is given back.
    Block next();

    // The offset in the file behind the blocks taken so far.
    off_t offset_behind_taken() const { return offset_behind_taken_; }

  private:
    // Blocks the threads read into while the scan has not given them back: enough for each thread
    // to have one block ahead while the scan reads one and the next one waits for it.
    static constexpr std::uint32_t kSlots = 2 * kMaxThreads + 2;

    static void* run_thread(void* read_ahead);
    void read_blocks();
    void read_block(std::uint32_t block, std::size_t slot);
    char* slot_bytes(std::size_t slot) const { return ring_.get() + slot * slot_stride_; }

    const int file_;
    const off_t start_;
    const std::size_t block_size_;
    const std::size_t slot_stride_;
    HeapBuffer<char> ring_;

    // Each slot's block: its number + 1 once read into it, its size or error.
    WaitableCount slot_filled_[kSlots];
    std::size_t slot_count_[kSlots] = {};
    int slot_error_[kSlots] = {};

    // The blocks before this one are given back: their slots may be read into again.
    WaitableCount given_back_;
    std::atomic<std::uint32_t> next_to_claim_{0};
    // The number of the first block that ended short: no block after it is read.
    std::atomic<std::uint32_t> last_block_{UINT32_MAX};
    std::atomic<bool> stopping_{false};

    std::uint32_t taken_ = 0;
    off_t offset_behind_taken_;

    unsigned started_threads_ = 0;
    pthread_t threads_[kMaxThreads] = {};
};

}  // namespace bbs::zembran
