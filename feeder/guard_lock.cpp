#include "feeder/guard_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace bbs::feeder {

GuardLock GuardLock::take(const FileDescriptor& guard) {
    // The copy shares the open file with the guard, and with it the lock, which lasts until both
    // are closed. Without a copy (no descriptor left) the run goes on unlocked, as it does where
    // the file system has no locks.
    FileDescriptor held(::fcntl(guard.get(), F_DUPFD_CLOEXEC, 0));
    if (!held.is_open()) return {};
    while (::flock(held.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return {};
    }
    return GuardLock(std::move(held));
}

}  // namespace bbs::feeder
