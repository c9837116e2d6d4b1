#pragma once
// The line layout of the mailer's log, as zembran reads it and zemfeed writes it. Every dated line
// begins with the day key (columns 1-2), the month key (3-5), a separator (6) and the time of the
// entry (7-15); its text follows from column 16. The scan reads a line in one of five ways, each a
// row of fields read one after another, every field a short string as wide as its columns. A
// mailer that logs in another layout would have a header of this shape of its own.

#include <string_view>

#include "common/run_date.h"
#include "common/short_string.h"

namespace bbs::log_format {

// The keys built from the run date, in the form the dated lines begin with.
using DayKey = ShortString<2>;    // "01" to "31"
using MonthKey = ShortString<3>;  // "/01" to "/12"
inline constexpr std::string_view kFirstDay = "01";
inline constexpr std::string_view kLastDay = "31";
inline constexpr std::string_view kFirstMonth = "/01";
inline constexpr std::string_view kLastMonth = "/12";
inline constexpr std::string_view kSeparator = " ";  // column 6, not examined

DayKey day_key(const RunDate& date);
MonthKey month_key(const RunDate& date);

// Columns 1-2 of every line: the day field of each way of reading but the System line's, whose
// day is read straight into the day key.
using DayField = ShortString<2>;
// The month line (the month skip only): the day field, then
using MonthField = ShortString<3>;  // 3-5
// The incoming-call line (also every line of the day skip): the day field, then
using CallLineFiller = ShortString<15>;  // 3-17: month, separator, time and two blanks
using IncomingWord = ShortString<8>;     // 18-25: kIncomingWord
using CallLabel = ShortString<6>;        // 26-31: kCallLabel, not examined
using ConnectText = ShortString<55>;     // 32-86: kConnectWord, a blank and the speed
// The kind line and the SysOp line: the day field, then
using DateFiller = ShortString<4>;  // 3-6: month and separator
using TimeField = ShortString<9>;   // 7-15: the time of the entry
// and on the kind line
using CallKind = ShortString<6>;  // 16-21: what kind of call
// or on the SysOp line
using SysOpWord = ShortString<5>;    // 16-20: kSysOpWord
using CallerText = ShortString<40>;  // 21-60: the caller, up to kTextEnd
// The System line: the day key, then
using SystemLineFiller = ShortString<13>;  // 3-15: month, separator and time
using SystemLabel = ShortString<7>;        // 16-22: kSystemLabel, not examined
using LocationText = ShortString<50>;      // 23-72: the location, up to kTextEnd

inline constexpr std::string_view kIncomingWord = "Incoming";
inline constexpr std::string_view kCallLabel = " call:";
inline constexpr std::string_view kConnectWord = "CONNECT";
inline constexpr std::string_view kSysOpWord = "SysOp";
inline constexpr std::string_view kSystemLabel = "System:";
// Ends the caller text and the location text.
inline constexpr char kTextEnd = ',';

// Kinds of call that are not listed: a human at the keyboard instead of a modem that was left to
// the BBS, a running event, a mailer handshake.
inline constexpr std::string_view kNotListedKinds[] = {"Human ", "! Runn", "Handsh"};

}  // namespace bbs::log_format
