#pragma once
// The date a run starts on; the keys built from it that begin the lines of the mailer's log are
// in common/log_format.h.

#include <cstdint>

namespace bbs {

struct RunDate {
    std::uint16_t year = 0, month = 0, day = 0;
};

// The local date of the machine's clock, read once at the start of a run.
RunDate local_date_today();

}  // namespace bbs
