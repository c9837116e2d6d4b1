// zemfeed: reports the newest caller of the BBS's last-caller file to the mailer's log, once.
// This is the one place where a failure becomes the console message and the exit code.

#include <csignal>

#include "common/dos_error.h"
#include "common/file_descriptor.h"
#include "common/run_date.h"
#include "common/text_writer.h"
#include "feeder/feeder_run.h"

int main() {
    // A console that went away is a failed write (error 101), not a silent death.
    std::signal(SIGPIPE, SIG_IGN);

    bbs::TextWriter console(bbs::FileDescriptor::standard_output());
    const bbs::RunResult<> run = bbs::feeder::run_feeder(bbs::local_date_today(), console);
    if (run) return 0;

    // What was shown before the failure comes first, then the message.
    (void)console.flush();
    (void)console.write(bbs::runtime_error_message(run.error()));
    (void)console.flush();
    return run.error().error.number;
}
