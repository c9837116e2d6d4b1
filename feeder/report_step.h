#pragma once
// Reports the record just read, the last whole record of the file, unless "dupe.dat" shows it was
// reported before: appends the report block to the mailer's log, then stores its LOGON.

#include "common/dos_error.h"
#include "common/text_writer.h"
#include "feeder/feeder_state.h"

namespace bbs::feeder {

RunResult<> report_last_call(FeederState& state, TextWriter& console);

}  // namespace bbs::feeder
