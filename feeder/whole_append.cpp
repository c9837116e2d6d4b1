#include "feeder/whole_append.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "common/text_writer.h"

namespace bbs::feeder {

namespace {

// A disk file must have room for the whole block before a byte of it is written. The mailer may
// append behind the torn part of a block at any moment, and then neither taking the part back nor
// ending it is safe any more: so the block is not torn in the first place. A limit on the size of
// the files this process writes that the block would cross is refused, and the disk's room for it
// behind the end is reserved; a disk that has no room is the short write's failure, with nothing
// written. A file system that reserves no room is left to the write.
DosStatus reserve_room(const FileDescriptor& log, std::size_t length) {
    struct stat info {};
    if (::fstat(log.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    const auto end = static_cast<std::uint64_t>(info.st_size);
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        end + length > limit.rlim_cur)
        return Unexpected{kDiskWriteError};
    if (::fallocate(log.get(), FALLOC_FL_KEEP_SIZE, info.st_size, static_cast<off_t>(length)) !=
            0 &&
        (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
        return Unexpected{kDiskWriteError};
    return {};
}

// The block was found to fit under the limit on the size of files; lines the mailer appends
// meanwhile must not make the limit cut it. For the one write, the limit is raised as far as it
// may be, and then set back.
class LimitHeldForTheBlock {
  public:
    LimitHeldForTheBlock() {
        held_ = ::getrlimit(RLIMIT_FSIZE, &limit_) == 0 && limit_.rlim_cur != limit_.rlim_max;
        if (!held_) return;
        const rlimit raised{limit_.rlim_max, limit_.rlim_max};
        held_ = ::setrlimit(RLIMIT_FSIZE, &raised) == 0;
    }
    ~LimitHeldForTheBlock() {
        if (held_) (void)::setrlimit(RLIMIT_FSIZE, &limit_);
    }
    LimitHeldForTheBlock(const LimitHeldForTheBlock&) = delete;
    LimitHeldForTheBlock& operator=(const LimitHeldForTheBlock&) = delete;

  private:
    rlimit limit_{};
    bool held_ = false;
};

}  // namespace

DosStatus append_whole(const FileDescriptor& log, std::string_view bytes) {
    if (auto reserved = reserve_room(log, bytes.size()); !reserved) return reserved;
    ssize_t count;
    {
        const LimitHeldForTheBlock held;
        do {
            count = ::write(log.get(), bytes.data(), bytes.size());
        } while (count < 0 && errno == EINTR);
    }
    if (count == static_cast<ssize_t>(bytes.size())) return {};
    if (count < 0) return Unexpected{dos_error_from_errno(errno, FileOperation::Write)};
    // The file position is just behind the bytes this write appended.
    if (const off_t end = ::lseek(log.get(), 0, SEEK_CUR); count > 0 && end >= count)
        take_back_torn_append(log, end, static_cast<std::size_t>(count));
    return Unexpected{kDiskWriteError};
}

void take_back_torn_append(const FileDescriptor& log, off_t end, std::size_t torn) {
    struct stat info {};
    if (::fstat(log.get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    if (info.st_size == end) {
        (void)::ftruncate(log.get(), end - static_cast<off_t>(torn));
        return;
    }
    if (info.st_size > end) (void)::write(log.get(), kLineBreak.data(), kLineBreak.size());
}

}  // namespace bbs::feeder
