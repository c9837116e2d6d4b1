#pragma once
// Everything one run of zemfeed works with, under the names the program's steps use.

#include <cstdint>

#include "common/short_string.h"
#include "feeder/duplicate_guard.h"
#include "feeder/last_call.h"
#include "feeder/last_caller_file.h"

namespace bbs::feeder {

struct FeederState {
    ShortString<255> L;    // path of the last-caller file, line 1 of "zemfeed.ctl"
    ShortString<255> LOG;  // path of the mailer's log, line 2
    ShortString<2> S;      // day key of the run date
    ShortString<3> M;      // month key of the run date
    LockedGuard guard;     // "dupe.dat", locked before the last-caller file is read
    LastCallerFile LASTFILE;
    LASTCALL LAST;      // the record read last
    ShortString<5> DU;  // LOGON of the call reported last, from "dupe.dat"
    // Whole records counted before the pass, and records read so far. 32 bits, so the count
    // shown is true and the record reported is the last whole one for any realistic file.
    std::uint32_t N = 0;
    std::uint32_t I = 0;
};

}  // namespace bbs::feeder
