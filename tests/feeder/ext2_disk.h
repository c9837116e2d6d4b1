#pragma once
// A small ext2 file system on a loop device, mounted at a folder of a test's directory: a file
// system that cannot reserve room ahead of a write (fallocate with FALLOC_FL_KEEP_SIZE fails with
// EOPNOTSUPP) and that keeps a share of its blocks for root. Only root may set one up; where no
// loop device can be had (a container without /dev/loop-control, say), the reason is given and
// the test is skipped.

#include <optional>
#include <string>

#include "feeder_test_files.h"

namespace bbs::feeder::testing {

class Ext2Disk {
  public:
    // Why no ext2 disk can be mounted here, or nothing when one can.
    static std::optional<std::string> unavailable();

    // An ext2 file system of `megabytes` of 1 KiB blocks, a tenth of them kept for root, mounted at
    // `folder` under the directory; throws when it cannot be set up although loop devices work.
    Ext2Disk(const TempDir& dir, const std::string& folder, int megabytes);
    ~Ext2Disk();
    Ext2Disk(const Ext2Disk&) = delete;
    Ext2Disk& operator=(const Ext2Disk&) = delete;

    const std::string& folder() const { return folder_; }
    // Fills or frees the disk so that `blocks` free blocks are left for users other than root;
    // root's share stays free.
    void leave_room_for_users(unsigned long long blocks);
    // The free blocks for users other than root, and for root.
    unsigned long long available_blocks() const;
    unsigned long long free_blocks() const;

  private:
    bool settled() const;

    std::string image_;
    std::string folder_;
    int fillers_ = 0;
};

}  // namespace bbs::feeder::testing
