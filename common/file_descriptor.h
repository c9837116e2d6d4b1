#pragma once
// An open file of the operating system, closed when it goes out of scope.

#include <utility>

#include "common/dos_error.h"

namespace bbs {

class FileDescriptor {
  public:
    FileDescriptor() = default;
    // Takes ownership of fd; standard streams are borrowed, never closed.
    explicit FileDescriptor(int fd, bool owned = true) : fd_(fd), owned_(owned) {}
    FileDescriptor(FileDescriptor&& other) noexcept { *this = std::move(other); }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    bool is_standard_stream() const { return fd_ >= 0 && !owned_; }
    // Closes now and reports what the system says about it (a late write error, for instance).
    DosResult<> close();

    static FileDescriptor standard_input() { return FileDescriptor(0, false); }
    static FileDescriptor standard_output() { return FileDescriptor(1, false); }

  private:
    int fd_ = -1;
    bool owned_ = false;
};

}  // namespace bbs
