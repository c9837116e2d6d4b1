#pragma once
// A mailer's log on a disk with only a few bytes of room left, for the writes that come short
// before they fail. As root, a small tmpfs is mounted and filled up but for the room; where no file
// system can be mounted, a limit on the size of the files the program writes stands in for it
// (file_size_limit), which makes a write come short in the same way.

#include <cstddef>
#include <string>
#include <string_view>

#include "feeder_test_files.h"

namespace bbs::feeder::testing {

class NearlyFullDisk {
  public:
    // Puts the log, with the given lines and maybe a mailer's line of its own to fill a page, at
    // `folder`/mailer.log under the directory, with `room` bytes left for it to grow (less than a
    // page).
    NearlyFullDisk(const TempDir& dir, std::string_view folder, std::string_view log,
                   std::size_t room);
    ~NearlyFullDisk();
    NearlyFullDisk(const NearlyFullDisk&) = delete;
    NearlyFullDisk& operator=(const NearlyFullDisk&) = delete;

    // The words to put in front of the program while the disk is nearly full.
    std::string wrapper() const;
    // Gives the disk room again.
    void free_room();

  private:
    std::string folder_;
    bool mounted_ = false;
    std::size_t limit_ = 0;  // the size limit that stands in for the disk, when not mounted
};

}  // namespace bbs::feeder::testing
