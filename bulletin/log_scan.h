#pragma once
// The scan of the mailer's log: skips to the current month and day, recognises each incoming
// call (incoming-call line, kind line, SysOp line, System line) and has one row listed for it.
// It reads every line once, front to back, and never goes back.

#include "bulletin/call_row.h"
#include "bulletin/log_reader.h"
#include "bulletin/run_state.h"
#include "common/dos_error.h"

namespace bbs::zembran {

// What becomes of each call the scan lists; the run writes it as a bulletin row.
class CallListing {
  public:
    // A failure carries its own site.
    virtual RunResult<> list_call(const CallRow& row) = 0;

  protected:
    ~CallListing() = default;
};

// Expects day_key, month_key and sysop_marker set and the log at its start; counts the listed calls
// in calls_listed and returns at the end of the log.
RunResult<> scan_log(LogReader& log, RunState& state, CallListing& listing);

}  // namespace bbs::zembran
