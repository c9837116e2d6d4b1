#include "bulletin/log_reader.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>

namespace bbs::zembran {

namespace {

// The smallest blocks; a file of 32 blocks of the largest size or more is read in those.
constexpr std::size_t kSmallestBlock = 16 * 1024;
constexpr std::size_t kBlocksOfASmallFile = 32;

unsigned processors_free() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    const int count = CPU_COUNT(&set);
    return count > 1 ? static_cast<unsigned>(count - 1) : 0;
}

}  // namespace

std::size_t LogReader::block_size_for(const FileDescriptor& file, std::size_t largest) {
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return largest;
    const auto size = static_cast<std::size_t>(info.st_size);
    const std::size_t wanted = std::bit_floor(std::max(size / kBlocksOfASmallFile, kSmallestBlock));
    return std::min(wanted, largest);
}

void LogReader::start_read_ahead() {
    struct stat info {};
    if (::fstat(file_.get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    if (info.st_size < read_ahead_from_) return;
    const off_t start = ::lseek(file_.get(), 0, SEEK_CUR);
    if (start < 0 || info.st_size - start < read_ahead_from_) return;
    const unsigned threads = processors_free();
    if (threads == 0) return;
    read_ahead_.emplace(file_.get(), start, capacity_, kRoomBehindBuffer, threads);
    if (!read_ahead_->started()) read_ahead_.reset();
}

DosResult<std::size_t> LogReader::next_block(char*& bytes) {
    if (!read_ahead_considered_) {
        read_ahead_considered_ = true;
        start_read_ahead();
    }
    if (read_ahead_ && !read_ahead_ended_) {
        const LogReadAhead::Block block = read_ahead_->next();
        if (block.error != 0)
            return Unexpected{dos_error_from_errno(block.error, FileOperation::Read)};
        bytes = block.bytes;
        read_ahead_ended_ = block.count < capacity_;
        if (block.count > 0) return block.count;
    }
    if (read_ahead_) {
        // The reads go on where the blocks read ahead ended.
        const off_t behind = read_ahead_->offset_behind_taken();
        read_ahead_.reset();
        if (::lseek(file_.get(), behind, SEEK_SET) < 0)
            return Unexpected{dos_error_from_errno(errno, FileOperation::Read)};
    }
    return read_own_block();
}

}  // namespace bbs::zembran
