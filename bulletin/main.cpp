// zembran: writes the bulletin of today's incoming callers from the mailer's log. Takes no
// arguments; reads zembran.ctl in the current directory.

#include "bulletin/run.h"
#include "common/dos_error.h"
#include "common/file_descriptor.h"
#include "common/run_date.h"
#include "common/text_writer.h"

int main() {
    bbs::TextWriter console(bbs::FileDescriptor::standard_output());
    const auto run = bbs::zembran::run_bulletin(bbs::local_date_today(), console);
    if (run) return 0;
    // The message comes after whatever the run had written to the console.
    (void)console.flush();
    (void)console.write(bbs::runtime_error_message(run.error()));
    (void)console.flush();
    return run.error().error.number;
}
