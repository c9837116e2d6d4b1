#pragma once
// A BBS directory for whole runs of zemfeed: its control file, the last-caller file, "dupe.dat" and
// the mailer's log, and the bytes the runs are expected to leave in them.

#include <gtest/gtest.h>

#include <string>

#include "feeder_test_files.h"

namespace bbs::feeder::testing {

inline const std::string kZemfeed = ZEMFEED_PATH;

// A log the mailer has written: its lines end with CR LF.
inline const std::string kMailerLog =
    "22/06 23:58:01  Mailer started\r\n"
    "23/06 00:02:17  Outgoing call to 2:250/1\r\n";

// The block for Call{} reported on 23 June: the worked example of 195 bytes.
inline const std::string kExampleBlock =
    "\r\n"
    "23/06 18:46:RA Zembran reports BBS call\r\n"
    "23/06 18:46:RA   Incoming call: CONNECT 28800\r\n"
    "23/06 18:46:RA Remote caller detected\r\n"
    "23/06 18:46:RA SysOp: Jane Doe,\r\n"
    "23/06 18:46:RA System: Bristol,\r\n";

// The block for Call{} with another LOGON, reported on 23 June.
inline std::string example_block_with_logon(std::string_view logon) {
    const std::string prefix = "23/06 " + std::string(logon);
    return "\r\n" + prefix + ":RA Zembran reports BBS call\r\n" + prefix +
           ":RA   Incoming call: CONNECT 28800\r\n" + prefix + ":RA Remote caller detected\r\n" +
           prefix + ":RA SysOp: Jane Doe,\r\n" + prefix + ":RA System: Bristol,\r\n";
}

// The console of a run over n records: the count, then one empty line per record.
inline std::string count_lines(std::size_t records, std::size_t empty_lines) {
    std::string console = std::to_string(records) + "\r\n";
    for (std::size_t i = 0; i < empty_lines; ++i)
        console += "\r\n";
    return console;
}

class ZemfeedDirectory : public ::testing::Test {
  protected:
    // The usual set-up: the control file naming both files, a log, an empty guard and the calls.
    void set_up(std::initializer_list<Call> calls, std::string guard = "") {
        dir.write("zemfeed.ctl", dos_lines({"LASTCALL.BBS", "mailer.log"}));
        dir.write("mailer.log", kMailerLog);
        dir.write("dupe.dat", guard);
        std::string bytes;
        for (const Call& call : calls)
            bytes += record_bytes(call);
        dir.write("LASTCALL.BBS", bytes);
    }

    RunOutcome run(const RunOptions& options = {}) { return run_program(kZemfeed, dir, options); }

    TempDir dir;
};

}  // namespace bbs::feeder::testing
