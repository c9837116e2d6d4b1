#include "feeder/report_step.h"

#include "feeder/duplicate_guard.h"
#include "feeder/log_text.h"
#include "feeder/mailer_log.h"
#include "feeder/report_block.h"

namespace bbs::feeder {

RunResult<> report_last_call(FeederState& state, TextWriter& console) {
    // The console's lines go out before any file is touched: a console that cannot take them
    // stops the run before the guard or the log is opened, and is also out of the way of a log
    // that is the console's own device.
    BBS_TRY(console.flush());
    // Held to the end of the step: until the guard is rewritten, other runs wait to read it.
    BBS_TRY_LET(reported, read_reported_logon(std::move(state.guard)));
    state.reported_logon = reported.reported_logon;
    // The guard holds LOGON as the log has it: a byte that ends a line or the file, stored as it
    // is, would make the guard's first line differ from LOGON on every later run.
    const ShortString<5> logon_time = log_text(state.last_record.logon_time);
    if (state.reported_logon == logon_time) return {};

    // The guard must be writable before anything is appended, but keeps the old LOGON until the
    // block is in the log: a run that fails in between reports the call again next time.
    BBS_TRY_LET(guard, open_guard_for_update());
    const ReportBlock block = build_report_block(state.day_key, state.month_key, state.last_record);
    BBS_TRY(append_to_log(state.log_path, block.view(), console));
    return store_reported_logon(std::move(guard), logon_time);
}

}  // namespace bbs::feeder
