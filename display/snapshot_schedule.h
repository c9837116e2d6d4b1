#pragma once
// The times at which a display takes its snapshots, in milliseconds of machine time, and which of
// them have come. Several requested times can fall before one retrace: each is taken there, in
// turn.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace display {

class SnapshotSchedule {
  public:
    explicit SnapshotSchedule(std::vector<std::uint64_t> times_ms)
        : times_ms_(std::move(times_ms)) {}

    bool empty() const { return times_ms_.empty(); }
    // Whether the next requested time has come by machine time now_us.
    bool due(std::uint64_t now_us) const {
        return next_ < times_ms_.size() && times_ms_[next_] * 1000 <= now_us;
    }
    // The file name of the snapshot that is due ("T" of T.vga), taken off the schedule.
    std::string take() { return std::to_string(times_ms_[next_++]); }

  private:
    std::vector<std::uint64_t> times_ms_;
    std::size_t next_ = 0;
};

}  // namespace display
