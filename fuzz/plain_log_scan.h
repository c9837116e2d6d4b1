#pragma once
// The scan of the mailer's log as its rules read, one byte at a time over the log in memory, with
// none of the reader's buffering or run searches: what the real scan must come to on any input.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct PlainScan {
    std::vector<std::string> rows;  // time_field|connect_speed|caller_text|location_text
    std::int32_t calls_listed = 0;
    std::string day_key;  // the day key at the end
    friend bool operator==(const PlainScan&, const PlainScan&) = default;
};

PlainScan plain_log_scan(std::string_view log, std::string_view day_key,
                         std::string_view month_key);

}  // namespace fuzz
