#pragma once
// The ways the programs open files. Every failure comes back as the DOS error number of the failed
// open.

#include <string_view>

#include "common/dos_error.h"
#include "common/file_descriptor.h"

namespace bbs {

// Each takes the path as the control file gave it (first 79 characters; empty for the standard
// stream) and follows its links only as the protection of shared directories allows
// (common/protected_path.h). A directory where a file should be is refused with access denied. A
// FIFO or a device at the name does not hold the open up: a FIFO opened for writing that no one
// reads is refused at once.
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

// A FIFO or a device opened without waiting (O_NONBLOCK) reads and writes as usual again: a read
// waits for bytes, a write for room. False, with errno set, when that cannot be set.
bool wait_on_reads_and_writes(int fd);

}  // namespace bbs
