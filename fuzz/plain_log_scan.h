#pragma once
// The scan of the mailer's log as its rules read, one byte at a time over the log in memory, with
// none of the reader's buffering or run searches: what the real scan must come to on any input.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct PlainScan {
    std::vector<std::string> rows;  // SND|SPEED|LIN|LOCAT
    std::int32_t N = 0;
    std::string S;  // the day key at the end
    friend bool operator==(const PlainScan&, const PlainScan&) = default;
};

PlainScan plain_log_scan(std::string_view log, std::string_view S, std::string_view M);

}  // namespace fuzz
