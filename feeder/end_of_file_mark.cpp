#include "feeder/end_of_file_mark.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bbs::feeder {

namespace {
constexpr char kEndOfFileMark = 26;
}  // namespace

std::optional<std::size_t> first_end_of_file_mark(std::string_view tail) {
    const std::size_t mark = tail.find(kEndOfFileMark);
    if (mark == std::string_view::npos) return std::nullopt;
    return mark;
}

DosResult<> cut_at_end_of_file_mark(const FileDescriptor& log) {
    struct stat info {};
    if (::fstat(log.get(), &info) != 0)
        return Unexpected{dos_error_from_errno(errno, FileOperation::Read)};
    if (!S_ISREG(info.st_mode)) return {};

    const off_t length = info.st_size;
    const off_t start = length > static_cast<off_t>(kEndOfFileMarkWindow)
                            ? length - static_cast<off_t>(kEndOfFileMarkWindow)
                            : 0;
    char tail[kEndOfFileMarkWindow];
    std::size_t taken = 0;
    while (taken < static_cast<std::size_t>(length - start)) {
        const ssize_t count =
            ::pread(log.get(), tail + taken, static_cast<std::size_t>(length - start) - taken,
                    start + static_cast<off_t>(taken));
        if (count < 0) {
            if (errno == EINTR) continue;
            return Unexpected{dos_error_from_errno(errno, FileOperation::Read)};
        }
        if (count == 0) break;  // cut short by someone else meanwhile: look at what is there
        taken += static_cast<std::size_t>(count);
    }

    const auto mark = first_end_of_file_mark(std::string_view(tail, taken));
    if (!mark) return {};
    if (::ftruncate(log.get(), start + static_cast<off_t>(*mark)) != 0)
        return Unexpected{dos_error_from_errno(errno, FileOperation::Write)};
    return {};
}

}  // namespace bbs::feeder
