#pragma once
// One run of zemfeed: reads "zemfeed.ctl" in the current directory, walks the last-caller file to
// its end, showing the record count and one empty line per record on the console, and reports the
// last whole record to the mailer's log (see report_step.h). The date is the run's start date.

#include "common/dos_error.h"
#include "common/run_date.h"
#include "common/text_writer.h"

namespace bbs::feeder {

inline constexpr const char* kControlFileName = "zemfeed.ctl";

RunResult<> run_feeder(const RunDate& today, TextWriter& console);

}  // namespace bbs::feeder
