#pragma once
// An open file of the operating system, closed when it goes out of scope, and the ways the programs
// open files. Every failure comes back as the DOS error number of the failed open.

#include <string>
#include <string_view>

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
    DosStatus close();

    static FileDescriptor standard_input() { return FileDescriptor(0, false); }
    static FileDescriptor standard_output() { return FileDescriptor(1, false); }

  private:
    int fd_ = -1;
    bool owned_ = false;
};

// Each takes the path as the control file gave it (first 79 characters; empty for the standard
// stream) and follows its links only as the protection of shared directories allows
// (common/protected_path.h). A directory where a file should be is refused with access denied.
DosResult<FileDescriptor> open_for_reading(std::string_view path);
DosResult<FileDescriptor> open_for_reading_and_writing(std::string_view path);
// Creates the file, or cuts an existing one to length 0.
DosResult<FileDescriptor> create_for_writing(std::string_view path);
// The file must exist; writes go to its end.
DosResult<FileDescriptor> open_for_appending(std::string_view path);
// As open_for_appending, but the file can also be read (to look at its tail before appending).
DosResult<FileDescriptor> open_for_reading_and_appending(std::string_view path);
// Opens for writing at the start without cutting the file (a missing one is created), so that its
// old contents stay until they are overwritten.
DosResult<FileDescriptor> open_for_writing(std::string_view path);

}  // namespace bbs
