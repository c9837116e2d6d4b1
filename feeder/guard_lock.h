#pragma once
// Several nodes of a board may run zemfeed at once after their calls. Each run holds "dupe.dat"
// locked (an exclusive flock) from before it reads the guard until it has rewritten it, so that no
// two runs both find the same call unreported; another run waits, which takes milliseconds. On a
// file system without locks the run goes on unlocked, as a single node needs no lock.

#include "common/file_descriptor.h"

namespace bbs::feeder {

class GuardLock {
  public:
    GuardLock() = default;
    // Waits for the lock on the open guard file and holds it through a file of its own, so that
    // the guard may be closed and opened again meanwhile; the lock goes when this goes.
    static GuardLock take(const FileDescriptor& guard);

  private:
    explicit GuardLock(FileDescriptor held) : held_(std::move(held)) {}
    FileDescriptor held_;
};

}  // namespace bbs::feeder
