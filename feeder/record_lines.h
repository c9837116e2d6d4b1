#pragma once
// The console shows one empty line for each record read. A million records make a million lines,
// so they go to the console writer in runs instead of one by one; whatever else is written to the
// console must come after the lines still waiting, so it calls write_waiting() first.

#include <cstddef>

#include "common/dos_error.h"
#include "common/text_writer.h"

namespace bbs::feeder {

class RecordLines {
  public:
    explicit RecordLines(TextWriter& console) : console_(console) {}

    RunResult<> add() {
        if (++waiting_ < kRun) return {};
        return write_waiting();
    }
    RunResult<> write_waiting();

  private:
    static constexpr std::size_t kRun = 1024;

    TextWriter& console_;
    std::size_t waiting_ = 0;
};

}  // namespace bbs::feeder
