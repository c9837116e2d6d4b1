#pragma once
// Where a failed operation stopped the run, as "Runtime error NNN at UUUU:SSSS." shows it: the
// unit is the part of the program, the site one call site within it. The numbers are stable:
// sysops quote them in bug reports, so new sites get new numbers and old ones are never reused.

#include "common/dos_error.h"

namespace bbs::zembran::sites {

// Unit 0001: the run.
inline constexpr Location kConsoleStartLines{0x0001, 0x0001};
inline constexpr Location kReadControlFile{0x0001, 0x0002};
inline constexpr Location kOpenLog{0x0001, 0x0003};
inline constexpr Location kCreateBulletin{0x0001, 0x0004};
inline constexpr Location kWriteHeader{0x0001, 0x0005};
inline constexpr Location kWriteFooter{0x0001, 0x0006};
inline constexpr Location kCloseLog{0x0001, 0x0007};
inline constexpr Location kCloseBulletin{0x0001, 0x0008};
// The new bulletin renamed over the old one, after it was closed.
inline constexpr Location kPutBulletinInPlace{0x0001, 0x0009};

// Unit 0002: the scan of the log.
inline constexpr Location kLogEndTest{0x0002, 0x0001};
inline constexpr Location kReadMonthLine{0x0002, 0x0002};
inline constexpr Location kReadDaySkipLine{0x0002, 0x0003};
inline constexpr Location kReadIncomingCallLine{0x0002, 0x0004};
inline constexpr Location kReadKindLine{0x0002, 0x0005};
inline constexpr Location kSysOpSearchEndTest{0x0002, 0x0006};
inline constexpr Location kReadSysOpLine{0x0002, 0x0007};
inline constexpr Location kReadSystemLine{0x0002, 0x0008};
inline constexpr Location kWriteRow{0x0002, 0x0009};

}  // namespace bbs::zembran::sites
