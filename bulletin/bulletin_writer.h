#pragma once
// The bytes of the bulletin "TODAYS INCOMING CALLERS": an ANSI screen in code page 437 that the
// BBS shows to its callers. Header before the scan, one row per listed call, footer after it. Each
// of the three is a site of its own: a failed write is reported at the one whose bytes met it.

#include <cstdint>
#include <string_view>

#include "common/dos_error.h"
#include "common/text_writer.h"

namespace bbs::zembran {

// The BBS named in the credit line, and its number (15 characters).
inline constexpr std::string_view kCreditTelephone = "+44 1632 960789";

RunStatus write_header(TextWriter& bulletin, std::uint16_t day, std::uint16_t month,
                       std::uint16_t year);

// The texts come from the log; each byte of them that a terminal acts on is written as a blank
// (shown_text.h).
struct CallRow {
    std::string_view time_field;     // time, at most 9 characters
    std::string_view connect_speed;  // at most 6 characters after the speed cut
    std::string_view caller_text;    // caller, at most 20 characters after the text cut
    std::string_view location_text;  // location, at most 20 characters after the text cut
};
RunStatus write_row(TextWriter& bulletin, const CallRow& row);

RunStatus write_footer(TextWriter& bulletin, std::int32_t calls_listed);

}  // namespace bbs::zembran
