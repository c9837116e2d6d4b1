#pragma once
// Where a failed operation of zemfeed was made, as the failure message shows it ("at UUUU:SSSS"):
// the unit is the file or stream the operation was on, the site the operation. The codes are part
// of what a sysop sees and reports, so they never change meaning; new ones are added at the end.

#include "common/dos_error.h"

namespace bbs::feeder {

namespace sites {
// Unit 1: the control file and the console.
inline constexpr Location kReadControlFile{0x0001, 0x0001};
inline constexpr Location kShowCount{0x0001, 0x0002};
inline constexpr Location kShowRecordLine{0x0001, 0x0003};
// Once the console at the end of the run; every console write is now reported at its own site, so
// this one is no longer met. Kept so that its number is never given to another site.
inline constexpr Location kFlushConsole{0x0001, 0x0004};
// Unit 2: the last-caller file.
inline constexpr Location kOpenLastCallerFile{0x0002, 0x0001};
inline constexpr Location kCountRecords{0x0002, 0x0002};
inline constexpr Location kEndTest{0x0002, 0x0003};
inline constexpr Location kReadRecord{0x0002, 0x0004};
inline constexpr Location kCloseLastCallerFile{0x0002, 0x0005};
// Unit 3: "dupe.dat", the duplicate guard.
inline constexpr Location kOpenGuardForReading{0x0003, 0x0001};
inline constexpr Location kReadGuard{0x0003, 0x0002};
inline constexpr Location kCloseGuardAfterReading{0x0003, 0x0003};
inline constexpr Location kOpenGuardForWriting{0x0003, 0x0004};
inline constexpr Location kStoreLogon{0x0003, 0x0005};
inline constexpr Location kCloseGuard{0x0003, 0x0006};
// Unit 4: the mailer's log.
inline constexpr Location kOpenLog{0x0004, 0x0001};
inline constexpr Location kCutLog{0x0004, 0x0002};
inline constexpr Location kWriteBlock{0x0004, 0x0003};
inline constexpr Location kCloseLog{0x0004, 0x0004};
}  // namespace sites

}  // namespace bbs::feeder
