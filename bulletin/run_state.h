#pragma once
// Everything a zembran run keeps from its start to its exit. The fields of the log lines are as
// wide as their columns of the mailer's log (common/log_format.h).

#include <cstdint>

#include "bulletin/cuts.h"
#include "common/log_format.h"
#include "common/short_string.h"

namespace bbs::zembran {

struct RunState {
    // The date the run started on and the keys built from it; a System line replaces the day key.
    std::uint16_t year = 0, month = 0, day = 0;
    log_format::DayKey day_key;
    log_format::MonthKey month_key;

    ShortString<255> log_path;       // the mailer's log, line 1 of the control file
    ShortString<255> bulletin_path;  // the bulletin file, line 2 of the control file

    ShortString<5> sysop_marker;  // the marker of the caller line, "SysOp"
    // 32 bits: a day of more than 32,767 calls must not show a negative total.
    std::int32_t calls_listed = 0;

    // The scan's fields of the log lines, each the last one read of its columns.
    log_format::DayField day_field;                   // every line but the System line
    log_format::MonthField month_field;               // month skip only
    log_format::CallLineFiller call_line_filler;      // incoming-call line
    log_format::IncomingWord incoming_word;           // incoming-call line
    log_format::CallLabel call_label;                 // incoming-call line
    log_format::ConnectText connect_text;             // incoming-call line
    log_format::DateFiller date_filler;               // kind and SysOp lines
    log_format::TimeField time_field;                 // kind and SysOp lines
    log_format::CallKind call_kind;                   // kind line
    log_format::SysOpWord sysop_word;                 // SysOp line
    log_format::CallerText caller_text;               // SysOp line
    log_format::SystemLineFiller system_line_filler;  // System line
    log_format::SystemLabel system_label;             // System line
    log_format::LocationText location_text;           // System line
    // Connect speed of the last incoming call that got past the kind test.
    ConnectSpeed connect_speed;
};

}  // namespace bbs::zembran
