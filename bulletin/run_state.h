#pragma once
// Everything a zembran run keeps from its start to its exit, under the names the program has
// always used for them. The widths of the text fields are the column widths of the mailer's log.

#include <cstdint>

#include "common/short_string.h"

namespace bbs::zembran {

struct RunState {
    // The date the run started on and the keys built from it; a System line replaces S.
    std::uint16_t YEAR = 0, MONTH = 0, DAY = 0;
    ShortString<2> S;  // day key, "01" to "31"
    ShortString<3> M;  // month key, "/01" to "/12"

    ShortString<255> LOGPATH;  // the mailer's log, line 1 of the control file
    ShortString<255> ANSPATH;  // the bulletin file, line 2 of the control file

    ShortString<5> SYSO;  // the marker of the caller line, "SysOp"
    // Calls listed so far. 32 bits: a day of more than 32,767 calls must not show a negative total.
    std::int32_t N = 0;

    // Fields of the log lines, one per column group of the line layouts the scan reads.
    ShortString<2> TIM;     // day field of every line but the System line
    ShortString<3> TOM;     // month field, month skip only
    ShortString<15> STUF;   // incoming-call line: month, separator, time, two blanks
    ShortString<8> INC;     // incoming-call line: "Incoming"
    ShortString<6> CALL;    // incoming-call line: " call:"
    ShortString<55> CON;    // incoming-call line: connect text
    ShortString<4> V;       // kind and SysOp lines: month and separator
    ShortString<9> SND;     // kind and SysOp lines: time field
    ShortString<6> REM;     // kind line: what kind of call
    ShortString<5> SYS;     // SysOp line: "SysOp"
    ShortString<40> LIN;    // SysOp line: caller text
    ShortString<13> SNDA;   // System line: month, separator, time
    ShortString<7> SYST;    // System line: "System:"
    ShortString<50> LOCAT;  // System line: location text
    ShortString<14> SPEED;  // connect speed of the last incoming call that got past the kind test
};

}  // namespace bbs::zembran
