#pragma once
// The date a run starts on, and the two keys built from it that begin the lines of the mailer's
// log: the day as two digits ("01" to "31") and the month as a slash and two digits ("/01" to
// "/12").

#include <cstdint>

#include "common/short_string.h"

namespace bbs {

struct RunDate {
    std::uint16_t year = 0, month = 0, day = 0;
};

// The local date of the machine's clock, read once at the start of a run.
RunDate local_date_today();

ShortString<2> day_key(const RunDate& date);
ShortString<3> month_key(const RunDate& date);

}  // namespace bbs
