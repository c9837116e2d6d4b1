#pragma once
// A report block goes to the log whole or not at all. On a full disk a write can come short before
// it fails: the log would keep half a block, ending mid-line, and once room is freed the next run
// would append the whole block again, so that the call shows twice. The mailer appends to the log
// without a lock, so a block is not begun without room for all of it: its room is reserved first,
// or, where the file system cannot reserve room (ext2, NFS), the room this user may still take is
// looked at (free_room.h); a block that a limit on the size of files would cut is refused too,
// nothing written.
//
// A write that still comes short (the mailer took the room meanwhile) cannot be taken back by
// cutting the log: the mailer may append behind the torn bytes at any moment, between any look at
// the log's length and the cut, and the cut would take its lines too. The torn bytes are written
// over where they stand instead, as blanks ended by a line break: whatever the mailer appends
// behind them starts a line of its own, and no reader takes them for a part of a call (the call is
// reported whole by a later run, as "dupe.dat" still holds the call before).

#include <string_view>

#include <sys/types.h>

#include "common/dos_error.h"
#include "common/file_descriptor.h"

namespace bbs::feeder {

// Appends the bytes with one write to a file opened for appending. Fails with 101 when there is no
// room for them, with the write's error, or with 101 when it came short, after the torn bytes were
// blanked.
DosResult<> append_whole(const FileDescriptor& log, std::string_view bytes);

// After an append of which only `torn` bytes landed, ending at byte `end` of the file: blanks them
// in place as above, keeping a line break they begin with. Leaves a file that is no disk file, or
// that was cut meanwhile, as it is.
void blank_torn_append(const FileDescriptor& log, off_t end, std::size_t torn);

}  // namespace bbs::feeder
