#include "feeder/free_room.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

namespace bbs::feeder {

namespace {

// A block of a few hundred bytes may land across the end of a block and take two; ext2's indirect
// blocks, up to three on the way to a new one, take room of their own.
constexpr unsigned long long kBlocksToSpare = 1 + 3;

// The user namespace of the machine maps every user to itself; a container's maps a range.
bool in_initial_user_namespace() {
    const int fd = ::open("/proc/self/uid_map", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[128];
    const ssize_t count = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (count <= 0) return false;
    text[count] = '\0';
    unsigned long long inside = 1, outside = 1, length = 0;
    return std::sscanf(text, "%llu %llu %llu", &inside, &outside, &length) == 3 && inside == 0 &&
           outside == 0 && length == 4294967295ULL;
}

bool has_resource_capability() {
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    return (data[CAP_TO_INDEX(CAP_SYS_RESOURCE)].effective & CAP_TO_MASK(CAP_SYS_RESOURCE)) != 0;
}

}  // namespace

bool block_fits(const FreeRoom& room, std::size_t length, bool may_take_reserved_blocks) {
    if (!room.known) return true;
    const unsigned long long blocks =
        may_take_reserved_blocks ? room.free_blocks : room.available_blocks;
    const unsigned long long needed =
        (length + room.block_size - 1) / room.block_size + kBlocksToSpare;
    return blocks >= needed;
}

FreeRoom free_room_of(const FileDescriptor& file) {
    struct statvfs info {};
    if (::fstatvfs(file.get(), &info) != 0) return {};
    const unsigned long long block_size = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    // A file system that counts no blocks at all (many virtual ones) tells nothing of its room.
    if (block_size == 0 || info.f_blocks == 0) return {};
    return {block_size, info.f_bfree, info.f_bavail, true};
}

bool may_take_reserved_blocks() {
    return in_initial_user_namespace() && (::geteuid() == 0 || has_resource_capability());
}

DosResult<> check_free_room(const FileDescriptor& file, std::size_t length) {
    const FreeRoom room = free_room_of(file);
    if (!room.known || block_fits(room, length, may_take_reserved_blocks())) return {};
    return Unexpected{kDiskWriteError};
}

}  // namespace bbs::feeder
