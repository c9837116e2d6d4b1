#pragma once
// Everything a zembran run keeps from its start to its exit. The widths of the text fields are the
// column widths of the mailer's log; each field's comment names the columns it reads.

#include <cstdint>

#include "common/short_string.h"

namespace bbs::zembran {

struct RunState {
    // The date the run started on and the keys built from it; a System line replaces the day key.
    std::uint16_t year = 0, month = 0, day = 0;
    ShortString<2> day_key;    // "01" to "31"
    ShortString<3> month_key;  // "/01" to "/12"

    ShortString<255> log_path;       // the mailer's log, line 1 of the control file
    ShortString<255> bulletin_path;  // the bulletin file, line 2 of the control file

    ShortString<5> sysop_marker;  // the marker of the caller line, "SysOp"
    // 32 bits: a day of more than 32,767 calls must not show a negative total.
    std::int32_t calls_listed = 0;

    // Fields of the log lines, one per column group of the line layouts the scan reads.
    ShortString<2> day_field;            // columns 1-2 of every line but the System line
    ShortString<3> month_field;          // columns 3-5, month skip only
    ShortString<15> call_line_filler;    // incoming-call line 3-17: month, separator, time, blanks
    ShortString<8> incoming_word;        // incoming-call line 18-25: "Incoming"
    ShortString<6> call_label;           // incoming-call line 26-31: " call:"
    ShortString<55> connect_text;        // incoming-call line 32-86: connect text
    ShortString<4> date_filler;          // kind and SysOp lines 3-6: month and separator
    ShortString<9> time_field;           // kind and SysOp lines 7-15: the time of the entry
    ShortString<6> call_kind;            // kind line 16-21: what kind of call
    ShortString<5> sysop_word;           // SysOp line 16-20: "SysOp"
    ShortString<40> caller_text;         // SysOp line 21-60: caller text
    ShortString<13> system_line_filler;  // System line 3-15: month, separator, time
    ShortString<7> system_label;         // System line 16-22: "System:"
    ShortString<50> location_text;       // System line 23-72: location text
    // Connect speed of the last incoming call that got past the kind test.
    ShortString<14> connect_speed;
};

}  // namespace bbs::zembran
