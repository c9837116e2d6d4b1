#pragma once
// Readers of the mailer's log stop at its first end-of-file mark (the byte 26), and DOS editors and
// tools often leave one at the end of a text file. Before appending, the log is cut at the first
// mark within its last 128 bytes, so that what is appended can be read; a mark further back is
// left alone.

#include <cstddef>
#include <optional>
#include <string_view>

#include "common/dos_error.h"
#include "common/file_descriptor.h"

namespace bbs::feeder {

inline constexpr std::size_t kEndOfFileMarkWindow = 128;

// The position of the first end-of-file mark in the tail of a file, if there is one.
std::optional<std::size_t> first_end_of_file_mark(std::string_view tail);

// Cuts a disk file, open for reading and appending, at the first end-of-file mark within its last
// 128 bytes. Anything that is not a disk file (a device, a pipe) is left as it is.
DosResult<> cut_at_end_of_file_mark(const FileDescriptor& log);

}  // namespace bbs::feeder
