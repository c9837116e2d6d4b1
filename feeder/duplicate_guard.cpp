#include "feeder/duplicate_guard.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/file_opening.h"
#include "common/text_reader.h"
#include "common/text_writer.h"
#include "feeder/failure_sites.h"

namespace bbs::feeder {

LockedGuard lock_guard() {
    LockedGuard guard{open_for_reading(kGuardFileName), {}};
    if (guard.file) guard.lock = GuardLock::take(*guard.file);
    return guard;
}

RunResult<ReportedLogon> read_reported_logon(LockedGuard guard) {
    BBS_TRY_LET(file, at_site(sites::kOpenGuardForReading, std::move(guard.file)));
    GuardLock lock = std::move(guard.lock);
    // Only the first five characters are used, and only they are read: the rest of the line is
    // never looked at, however long the file (a sparse file of gigabytes, a device) may be.
    ShortString<5> reported_logon;
    TextReader reader(std::move(file), reported_logon.kMaxLength);
    BBS_TRY(at_site(sites::kReadGuard, reader.read(reported_logon)));
    if (auto closed = at_site(sites::kCloseGuardAfterReading, reader.close()); !closed)
        return error_of(closed);
    return ReportedLogon{reported_logon, std::move(lock)};
}

RunResult<FileDescriptor> open_guard_for_update() {
    return at_site(sites::kOpenGuardForWriting, open_for_writing(kGuardFileName));
}

namespace {

// The new contents go over the old from the first byte, and the file is then cut after them: at
// no moment does the guard lose the first line it had before the new one is there.
DosResult<> replace_contents(const FileDescriptor& guard, std::string_view contents) {
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t count = ::pwrite(guard.get(), contents.data() + written,
                                       contents.size() - written, static_cast<off_t>(written));
        if (count < 0) {
            if (errno == EINTR) continue;
            return Unexpected{dos_error_from_errno(errno, FileOperation::Write)};
        }
        if (count == 0) return Unexpected{kDiskWriteError};
        written += static_cast<std::size_t>(count);
    }
    if (::ftruncate(guard.get(), static_cast<off_t>(contents.size())) != 0)
        return Unexpected{dos_error_from_errno(errno, FileOperation::Write)};
    return {};
}

}  // namespace

RunResult<> store_reported_logon(FileDescriptor guard, const ShortString<5>& logon) {
    char contents[ShortString<5>::kMaxLength + kLineBreak.size()];
    std::memcpy(contents, logon.view().data(), logon.size());
    std::memcpy(contents + logon.size(), kLineBreak.data(), kLineBreak.size());
    const std::string_view text(contents, logon.size() + kLineBreak.size());
    BBS_TRY(at_site(sites::kStoreLogon, replace_contents(guard, text)));
    return at_site(sites::kCloseGuard, guard.close());
}

}  // namespace bbs::feeder
