#pragma once
// "dupe.dat", in the current directory: the LOGON of the call reported last and a line break. A
// call whose LOGON equals it has been reported already. It must exist before the first run; an
// empty file will do.
//
// Storing a new LOGON is split in two so that no call is lost: the guard is opened for writing
// (without cutting it) before the log is touched, and its contents are replaced only after the
// block is safely in the log. From before the last-caller file is read until the guard is
// rewritten, it is locked against other runs (guard_lock.h): a run that read the last-caller file
// before another run's lock could report an older call after a newer one and set the guard back,
// and the newer call would then be reported again.

#include <string_view>

#include "common/dos_error.h"
#include "common/file_descriptor.h"
#include "common/short_string.h"
#include "feeder/guard_lock.h"

namespace bbs::feeder {

inline constexpr std::string_view kGuardFileName = "dupe.dat";

// The guard opened for reading and locked at the start of the run, or why it could not be opened:
// that is reported only when a call is to be compared with it.
struct LockedGuard {
    DosResult<FileDescriptor> file = FileDescriptor();
    GuardLock lock;
};

// The guard as a run finds it: at most the first 5 characters of its first line, and the lock
// that keeps other runs waiting until this one is done with the guard.
struct ReportedLogon {
    ShortString<5> reported_logon;
    GuardLock lock;
};

// Opens the guard and waits for its lock.
LockedGuard lock_guard();

// Reads the guard that lock_guard() opened; fails as its open did.
RunResult<ReportedLogon> read_reported_logon(LockedGuard guard);

// Opens the guard for writing, its contents untouched; fails when it cannot be written.
RunResult<FileDescriptor> open_guard_for_update();

// Replaces the guard's contents with the LOGON and a line break, and closes it.
RunResult<> store_reported_logon(FileDescriptor guard, const ShortString<5>& logon);

}  // namespace bbs::feeder
