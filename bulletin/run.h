#pragma once
// One run of zembran, from the start lines on the console to the closed bulletin file: reads the
// control file, opens the mailer's log, writes the bulletin of the day's incoming calls.

#include <string_view>

#include "common/dos_error.h"
#include "common/run_date.h"
#include "common/text_writer.h"

namespace bbs::zembran {

inline constexpr std::string_view kControlFileName = "zembran.ctl";

// The console carries the start lines and, when the control file names no bulletin file, the
// bulletin too, in that order. A failure stops the run where it happened; nothing is undone.
RunResult<> run_bulletin(const RunDate& date, TextWriter& console,
                         std::string_view control_file = kControlFileName);

}  // namespace bbs::zembran
