#pragma once
// The room a file system has left for this process, for the file systems that cannot reserve room
// ahead of a write (ext2, NFS, many FUSE file systems). ext2 and its kin keep a share of the disk
// for root: a disk full for the BBS's user may still take the root mailer's lines, and a write of
// the BBS's user then comes short halfway. So the room counted is the room this process's user
// may take.

#include <cstddef>

#include "common/dos_error.h"
#include "common/file_descriptor.h"

namespace bbs::feeder {

// What the file system says it has left, in blocks of `block_size` bytes.
struct FreeRoom {
    unsigned long long block_size = 0;
    unsigned long long free_blocks = 0;       // for anyone allowed the reserved blocks
    unsigned long long available_blocks = 0;  // for everyone else
    bool known = false;                       // false where the file system does not tell
};

// Whether `length` bytes appended to a file fit in the room this user may take, with room to
// spare for a write that lands across a block's end and for the blocks that map the new ones.
bool block_fits(const FreeRoom& room, std::size_t length, bool may_take_reserved_blocks);

// The room left on the file system of the open file.
FreeRoom free_room_of(const FileDescriptor& file);

// Whether the file systems let this process take the blocks they keep for root: root of the
// machine, and a process with the capability to pass resource limits, may; root of a container
// (another user namespace) may not.
bool may_take_reserved_blocks();

// 101, nothing written, when the block would not fit; a file system that does not tell its room
// leaves it to the write.
DosResult<> check_free_room(const FileDescriptor& file, std::size_t length);

}  // namespace bbs::feeder
