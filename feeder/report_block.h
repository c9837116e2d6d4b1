#pragma once
// The block that the feeder appends to the mailer's log for one call: a bare line break (ending the
// log's last line if it has none), then five report lines in the mailer's own layout, so that the
// callers bulletin reads them as an incoming call, a remote caller, the SysOp line with the
// caller's name and the System line with the location. Every line starts with the run's day key,
// month key, a blank and LOGON. LOGON, NAME and CITY are copied as stored, but for the bytes that
// are control codes, which are written as blanks (log_text.h).

#include <array>
#include <cstddef>
#include <string_view>

#include "common/log_format.h"
#include "feeder/last_call.h"

namespace bbs::feeder {

// A bare line break and five lines whose prefix and fields are at their longest.
inline constexpr std::size_t kMaxReportBlockSize = 2 + 41 + 47 + 39 + 60 + 51;

struct ReportBlock {
    std::array<char, kMaxReportBlockSize> bytes{};
    std::size_t size = 0;
    std::string_view view() const { return {bytes.data(), size}; }
};

ReportBlock build_report_block(const log_format::DayKey& day_key,
                               const log_format::MonthKey& month_key, const LastCall& call);

}  // namespace bbs::feeder
