#pragma once
// The bytes of the bulletin "TODAYS INCOMING CALLERS": an ANSI screen in code page 437 that the
// BBS shows to its callers. Header before the scan, one row per listed call, footer after it. Each
// of the three is a site of its own: a failed write is reported at the one whose bytes met it.

#include <cstdint>
#include <string_view>

#include "bulletin/call_row.h"
#include "common/dos_error.h"
#include "common/text_writer.h"

namespace bbs::zembran {

// The BBS named in the credit line, and its number (15 characters).
inline constexpr std::string_view kCreditTelephone = "+44 1632 960789";

RunResult<> write_header(TextWriter& bulletin, std::uint16_t day, std::uint16_t month,
                         std::uint16_t year);

// Each byte of the row's texts that a terminal acts on is written as a blank (shown_text.h).
RunResult<> write_row(TextWriter& bulletin, const CallRow& row);

RunResult<> write_footer(TextWriter& bulletin, std::int32_t calls_listed);

}  // namespace bbs::zembran
