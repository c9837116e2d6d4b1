#include "feeder/feeder_run.h"

#include "common/control_file.h"
#include "common/log_format.h"
#include "feeder/failure_sites.h"
#include "feeder/feeder_state.h"
#include "feeder/record_lines.h"
#include "feeder/report_step.h"

namespace bbs::feeder {

namespace {

RunResult<> read_paths(FeederState& state) {
    BBS_TRY_LET(control, at_site(sites::kReadControlFile, read_control_file(kControlFileName)));
    state.last_caller_path = control.line1;
    state.log_path = control.line2;
    return {};
}

RunResult<> show_count(FeederState& state, TextWriter& console) {
    state.records_read = 0;
    BBS_TRY_LET(count, at_site(sites::kCountRecords, state.last_caller_file.count()));
    state.record_count = count;
    BBS_TRY(console.begin_site(sites::kShowCount));
    BBS_TRY(console.write_number(state.record_count));
    return console.write(kLineBreak);
}

// Every record is read, in file order, and shows as one empty console line; the one whose ordinal
// equals the count, the last whole record, is reported.
RunResult<> walk_records(FeederState& state, TextWriter& console, RecordLines& lines) {
    for (;;) {
        BBS_TRY_LET(end, at_site(sites::kEndTest, state.last_caller_file.at_end()));
        if (end) return {};
        BBS_TRY(at_site(sites::kReadRecord, state.last_caller_file.read_next(state.last_record)));
        ++state.records_read;
        BBS_TRY(lines.add());
        if (state.records_read == state.record_count) {
            BBS_TRY(lines.write_waiting());
            BBS_TRY(report_last_call(state, console));
        }
    }
}

RunResult<> pass_over_records(FeederState& state, TextWriter& console) {
    // The count is handed to the console before the first record is read: a console that cannot
    // show it stops the run there.
    BBS_TRY(console.begin_site(sites::kShowRecordLine));
    RecordLines lines(console);
    const RunResult<> walked = walk_records(state, console, lines);
    // The lines of the records read come before whatever follows, a failure message included.
    const RunResult<> shown = lines.write_waiting();
    if (!walked) return walked;
    return shown;
}

RunResult<> feed(const RunDate& today, TextWriter& console) {
    FeederState state;
    BBS_TRY(read_paths(state));
    // Runs on other nodes wait here until this one is done: each run counts and reads the records
    // only once the runs before it have stored what they reported.
    state.guard = lock_guard();
    BBS_TRY(
        at_site(sites::kOpenLastCallerFile, state.last_caller_file.open(state.last_caller_path)));
    state.day_key = log_format::day_key(today);
    state.month_key = log_format::month_key(today);
    BBS_TRY(show_count(state, console));
    BBS_TRY(pass_over_records(state, console));
    BBS_TRY(at_site(sites::kCloseLastCallerFile, state.last_caller_file.close()));
    return console.flush();
}

}  // namespace

RunResult<> run_feeder(const RunDate& today, TextWriter& console) {
    // What the console was given before a failure is shown before its message, and a console that
    // could not take it failed first.
    return hand_over_before(console, feed(today, console));
}

}  // namespace bbs::feeder
