#include "feeder/whole_append.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "common/text_writer.h"
#include "feeder/free_room.h"

namespace bbs::feeder {

namespace {

// A disk file must have room for the whole block before a byte of it is written. The mailer may
// append behind the torn part of a block at any moment, and a torn part can then only be blanked:
// so the block is not torn in the first place. A limit on the size of
// the files this process writes that the block would cross is refused, and the disk's room for it
// behind the end is reserved; a disk that has no room is the short write's failure, with nothing
// written. Where the file system reserves no room, the room its user may take must hold the block.
DosResult<> reserve_room(const FileDescriptor& log, std::size_t length) {
    struct stat info {};
    if (::fstat(log.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    const auto end = static_cast<std::uint64_t>(info.st_size);
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        end + length > limit.rlim_cur)
        return Unexpected{kDiskWriteError};
    if (::fallocate(log.get(), FALLOC_FL_KEEP_SIZE, info.st_size, static_cast<off_t>(length)) == 0)
        return {};
    if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return Unexpected{kDiskWriteError};
    return check_free_room(log, length);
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

// The torn bytes as they are to stand: a line break they begin with (the block's first bytes) is
// kept, the rest become blanks ended by a line break.
std::size_t torn_bytes_to_keep(std::size_t torn) {
    return torn >= 2 * kLineBreak.size() ? kLineBreak.size() : torn - kLineBreak.size();
}

DosResult<> write_at(const FileDescriptor& file, std::string_view bytes, off_t at) {
    while (!bytes.empty()) {
        const ssize_t count = ::pwrite(file.get(), bytes.data(), bytes.size(), at);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return Unexpected{kDiskWriteError};
        bytes.remove_prefix(static_cast<std::size_t>(count));
        at += count;
    }
    return {};
}

// Blanks from `start` to `end`, the last two bytes a line break.
DosResult<> write_blank_line(const FileDescriptor& file, off_t start, off_t end) {
    static constexpr std::string_view kBlanks =
        "                                                                ";
    const off_t line_break_at = end - static_cast<off_t>(kLineBreak.size());
    for (off_t at = start; at < line_break_at;) {
        const auto length = std::min<off_t>(static_cast<off_t>(kBlanks.size()), line_break_at - at);
        BBS_TRY(write_at(file, kBlanks.substr(0, static_cast<std::size_t>(length)), at));
        at += length;
    }
    return write_at(file, kLineBreak, line_break_at);
}

// pwrite on a descriptor opened for appending appends; for the writes over the torn bytes the
// descriptor writes where it is told, and appends again afterwards.
class WritingInPlace {
  public:
    explicit WritingInPlace(const FileDescriptor& file) : file_(file) {
        flags_ = ::fcntl(file_.get(), F_GETFL);
        held_ = flags_ >= 0 && ::fcntl(file_.get(), F_SETFL, flags_ & ~O_APPEND) == 0;
    }
    ~WritingInPlace() {
        if (held_) (void)::fcntl(file_.get(), F_SETFL, flags_);
    }
    WritingInPlace(const WritingInPlace&) = delete;
    WritingInPlace& operator=(const WritingInPlace&) = delete;
    bool held() const { return held_; }

  private:
    const FileDescriptor& file_;
    int flags_ = -1;
    bool held_ = false;
};

}  // namespace

DosResult<> append_whole(const FileDescriptor& log, std::string_view bytes) {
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
        blank_torn_append(log, end, static_cast<std::size_t>(count));
    return Unexpected{kDiskWriteError};
}

void blank_torn_append(const FileDescriptor& log, off_t end, std::size_t torn) {
    // One or two bytes are the block's first line break, or its CR, which ends a line on its own.
    if (torn <= kLineBreak.size()) return;
    struct stat info {};
    if (::fstat(log.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < end) return;
    const WritingInPlace in_place(log);
    if (!in_place.held()) return;
    const off_t start =
        end - static_cast<off_t>(torn) + static_cast<off_t>(torn_bytes_to_keep(torn));
    (void)write_blank_line(log, start, end);
}

}  // namespace bbs::feeder
