#pragma once
// Everything one run of zemfeed works with.

#include <cstdint>

#include "common/log_format.h"
#include "common/short_string.h"
#include "feeder/duplicate_guard.h"
#include "feeder/last_call.h"
#include "feeder/last_caller_file.h"

namespace bbs::feeder {

struct FeederState {
    ShortString<255> last_caller_path;  // line 1 of "zemfeed.ctl"
    ShortString<255> log_path;          // the mailer's log, line 2
    log_format::DayKey day_key;         // of the run date
    log_format::MonthKey month_key;     // of the run date
    LockedGuard guard;                  // "dupe.dat", locked before the last-caller file is read
    LastCallerFile last_caller_file;
    LastCall last_record;           // the record read last
    ShortString<5> reported_logon;  // LOGON of the call reported last, from "dupe.dat"
    // Whole records counted before the pass, and records read so far. 32 bits, so the count
    // shown is true and the record reported is the last whole one for any realistic file.
    std::uint32_t record_count = 0;
    std::uint32_t records_read = 0;
};

}  // namespace bbs::feeder
