#include "bulletin/log_read_ahead.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace bbs::zembran {

namespace {

// A thread reads with a few kilobytes of stack.
constexpr std::size_t kThreadStack = 64 * 1024;
// The copies run fastest into a buffer that starts on a page boundary.
constexpr std::size_t kPage = 4096;

std::size_t page_multiple(std::size_t bytes) {
    return (bytes + kPage - 1) / kPage * kPage;
}

}  // namespace

LogReadAhead::LogReadAhead(int file, off_t start, std::size_t block_size, std::size_t room_behind,
                           unsigned threads)
    : file_(file),
      start_(start),
      block_size_(block_size),
      slot_stride_(page_multiple(block_size + room_behind)),
      ring_(heap_buffer<char>(kSlots * slot_stride_, Contents::Left, kPage)),
      offset_behind_taken_(start) {
    // The room behind each block is read by whole-block loads: it holds zeros, never another
    // block's bytes that a scan could take for its own.
    for (std::size_t slot = 0; slot < kSlots; ++slot)
        std::fill_n(slot_bytes(slot) + block_size_, slot_stride_ - block_size_, '\0');
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return;
    ::pthread_attr_setstacksize(&attributes, kThreadStack);
    // The threads take no signal: the program's handlers run on its own thread.
    sigset_t all, before;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    for (unsigned i = 0; i < std::min(threads, kMaxThreads); ++i) {
        if (::pthread_create(&threads_[started_threads_], &attributes, &run_thread, this) != 0)
            break;
        ++started_threads_;
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::pthread_attr_destroy(&attributes);
}

LogReadAhead::~LogReadAhead() {
    stopping_.store(true, std::memory_order_seq_cst);
    // A new count wakes the threads that wait for a slot; each sees the stop before it reads.
    given_back_.set(given_back_.get() + kSlots);
    for (unsigned i = 0; i < started_threads_; ++i)
        ::pthread_join(threads_[i], nullptr);
}

void* LogReadAhead::run_thread(void* read_ahead) {
    static_cast<LogReadAhead*>(read_ahead)->read_blocks();
    return nullptr;
}

void LogReadAhead::read_blocks() {
    for (;;) {
        const std::uint32_t block = next_to_claim_.fetch_add(1, std::memory_order_relaxed);
        if (block > last_block_.load(std::memory_order_relaxed)) return;
        // The slot is free once the scan has given back the block kSlots before this one.
        given_back_.wait_until([&](std::uint32_t given_back) {
            return stopping_.load(std::memory_order_relaxed) || block - given_back < kSlots;
        });
        if (stopping_.load(std::memory_order_relaxed)) return;
        read_block(block, block % kSlots);
    }
}

void LogReadAhead::read_block(std::uint32_t block, std::size_t slot) {
    char* const bytes = slot_bytes(slot);
    const off_t offset = start_ + static_cast<off_t>(block) * static_cast<off_t>(block_size_);
    std::size_t count = 0;
    int error = 0;
    // A block is read whole unless the file ends in it: only a short block ends the file.
    while (count < block_size_) {
        const ssize_t read =
            ::pread(file_, bytes + count, block_size_ - count, offset + static_cast<off_t>(count));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) error = errno;
        if (read <= 0) break;
        count += static_cast<std::size_t>(read);
    }
    if (count < block_size_) {
        std::uint32_t last = last_block_.load(std::memory_order_relaxed);
        while (block < last && !last_block_.compare_exchange_weak(last, block)) {
        }
    }
    slot_count_[slot] = count;
    slot_error_[slot] = error;
    slot_filled_[slot].set(block + 1);
}

LogReadAhead::Block LogReadAhead::next() {
    const std::uint32_t block = taken_++;
    given_back_.set(block);
    const std::size_t slot = block % kSlots;
    slot_filled_[slot].wait_until([&](std::uint32_t filled) { return filled == block + 1; });
    offset_behind_taken_ += static_cast<off_t>(slot_count_[slot]);
    return {slot_bytes(slot), slot_count_[slot], slot_error_[slot]};
}

}  // namespace bbs::zembran
