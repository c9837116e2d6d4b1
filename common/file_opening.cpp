#include "common/file_opening.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "common/file_path.h"
#include "common/protected_path.h"

namespace bbs {

namespace {

// DOS tells a missing file (2) from a missing directory on its path (3).
DosError open_error(int error_number, std::string_view name) {
    if (error_number == ENOENT) {
        const FileName parent = parent_directory(name);
        struct stat info {};
        if (!parent.empty() && (::stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) {
            return kPathNotFound;
        }
    }
    return dos_error_from_errno(error_number, FileOperation::Open);
}

// A FIFO or a device at the name must not hold the open up: a FIFO no one writes to (or reads)
// would make the run wait for ever, and so would a serial line without a carrier. The open does not
// wait; a FIFO opened for writing that no one reads fails there. What was opened then reads and
// writes as usual.
DosResult<FileDescriptor> open_named(std::string_view name, int flags) {
    const int fd = open_protected(name, flags | O_NONBLOCK);
    if (fd < 0) return Unexpected{open_error(errno, name)};
    FileDescriptor file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return Unexpected{dos_error_from_errno(errno, FileOperation::Open)};
    if (S_ISDIR(info.st_mode)) return Unexpected{kAccessDenied};
    if (!S_ISREG(info.st_mode) && !wait_on_reads_and_writes(fd))
        return Unexpected{dos_error_from_errno(errno, FileOperation::Open)};
    return file;
}

DosResult<FileDescriptor> open_file(std::string_view path, int flags, FileDescriptor standard) {
    const FileName name = file_name_of(path);
    if (name.empty()) return standard;
    return open_named(name, flags);
}

}  // namespace

DosResult<FileDescriptor> open_for_reading(std::string_view path) {
    return open_file(path, O_RDONLY, FileDescriptor::standard_input());
}

DosResult<FileDescriptor> open_for_reading_and_writing(std::string_view path) {
    return open_file(path, O_RDWR, FileDescriptor::standard_input());
}

DosResult<FileDescriptor> create_for_writing(std::string_view path) {
    return open_file(path, O_WRONLY | O_CREAT | O_TRUNC, FileDescriptor::standard_output());
}

DosResult<FileDescriptor> open_for_appending(std::string_view path) {
    return open_file(path, O_WRONLY | O_APPEND, FileDescriptor::standard_output());
}

DosResult<FileDescriptor> open_for_reading_and_appending(std::string_view path) {
    return open_file(path, O_RDWR | O_APPEND, FileDescriptor::standard_output());
}

DosResult<FileDescriptor> open_for_writing(std::string_view path) {
    return open_file(path, O_WRONLY | O_CREAT, FileDescriptor::standard_output());
}

bool wait_on_reads_and_writes(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace bbs
