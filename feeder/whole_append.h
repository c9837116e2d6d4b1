#pragma once
// A report block goes to the log whole or not at all. On a full disk a write can come short before
// it fails: the log would keep half a block, ending mid-line, and once room is freed the next run
// would append the whole block again, so that the call shows twice. The mailer appends to the log
// without a lock, so a block is not begun without room for all of it: its room is reserved first,
// and a block that a limit on the size of files would cut is refused, nothing written. A write
// that still comes short (the mailer appended meanwhile, beyond the room reserved) is taken back:
// the log is cut to its length before the block. Only when another writer has appended behind the
// torn bytes meanwhile is the log not cut, as that would cut their lines too; the torn line is then
// ended with a line break, so that the next line written starts a line of its own.

#include <string_view>

#include <sys/types.h>

#include "common/dos_error.h"
#include "common/file_descriptor.h"

namespace bbs::feeder {

// Appends the bytes with one write to a file opened for appending. Fails with 101 when there is no
// room for them, with the write's error, or with 101 when it came short, after the torn bytes were
// taken back.
DosStatus append_whole(const FileDescriptor& log, std::string_view bytes);

// After an append of which only `torn` bytes landed, ending at byte `end` of the file: takes them
// back as above. Leaves a file that is no disk file, or that was cut meanwhile, as it is.
void take_back_torn_append(const FileDescriptor& log, off_t end, std::size_t torn);

}  // namespace bbs::feeder
