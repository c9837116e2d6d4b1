#include "feeder/whole_append.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/text_writer.h"

namespace bbs::feeder {

DosStatus append_whole(const FileDescriptor& log, std::string_view bytes) {
    ssize_t count;
    do {
        count = ::write(log.get(), bytes.data(), bytes.size());
    } while (count < 0 && errno == EINTR);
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
