#pragma once
// The fuzz input as a file, for the readers that read open files: one file in memory, its contents
// replaced for each input, so that an input costs a few system calls and no disk.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "common/file_descriptor.h"

namespace fuzz {

class MemoryFile {
  public:
    MemoryFile() : fd_(::memfd_create("fuzz-input", MFD_CLOEXEC)) {
        if (fd_ < 0) std::abort();
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Makes the file hold exactly these bytes.
    void hold(std::span<const std::uint8_t> bytes) {
        if (::ftruncate(fd_, 0) != 0) std::abort();
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t count = ::pwrite(fd_, bytes.data() + written, bytes.size() - written,
                                           static_cast<off_t>(written));
            if (count <= 0) std::abort();
            written += static_cast<std::size_t>(count);
        }
    }
    // A descriptor for a reader to own, at the file's start.
    bbs::FileDescriptor open() const {
        if (::lseek(fd_, 0, SEEK_SET) != 0) std::abort();
        const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) std::abort();
        return bbs::FileDescriptor(fd);
    }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }
    // What the file holds now, also what was written to it through open().
    std::string bytes() const {
        std::string contents;
        char block[4096];
        for (off_t at = 0;;) {
            const ssize_t count = ::pread(fd_, block, sizeof block, at);
            if (count < 0) std::abort();
            if (count == 0) return contents;
            contents.append(block, static_cast<std::size_t>(count));
            at += count;
        }
    }

  private:
    int fd_;
};

}  // namespace fuzz
