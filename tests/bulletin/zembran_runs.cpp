#include "zembran_runs.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/at_moment.h"
#include "support/unprivileged_user.h"

namespace bbs::zembran::testing {

std::string dated(std::string_view day_month, std::string_view time, std::string_view text) {
    return std::string(day_month) + " " + std::string(time) + " " + std::string(text) + "\r\n";
}

std::string example_log(std::string_view day_month) {
    return dated(day_month, "18:40:00", " Begin, FrontDoor 2.12") +
           dated(day_month, "18:46:12", "  Incoming call: CONNECT 14400") +
           dated(day_month, "18:46:14", "Remote caller detected") +
           dated(day_month, "18:46:15", "SysOp: Mavis Grubbins, Greenford") +
           dated(day_month, "18:46:15", "System: Greenford,");
}

std::string start_lines(std::string_view date) {
    return std::string(date) +
           "\r\nRunning ZEMBRAN version 1.01\r\nPlease wait.................\r\n";
}

RunOptions on_date(std::string date) {
    RunOptions options;
    options.date = std::move(date);
    return options;
}
RunOptions as_nobody(bool unprivileged) {
    RunOptions options;
    options.unprivileged = unprivileged;
    return options;
}
RunOptions reading_from(std::string file) {
    RunOptions options;
    options.standard_input = std::move(file);
    return options;
}
RunOptions writing_to(std::string file) {
    RunOptions options;
    options.standard_output = std::move(file);
    return options;
}

RunOutcome run_zembran(const TempDir& dir, const RunOptions& options) {
    TempDir capture;
    const std::string console_file =
        options.standard_output.empty() ? capture.file("console") : options.standard_output;
    // The sanitizer runtime must accept libfaketime preloaded ahead of it.
    std::string command =
        "cd '" + dir.path().string() +
        "' && "
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" ";
    // Root passes every permission check; an ordinary user meets them as they are.
    test_support::OrdinaryUserRun as_user{"", ZEMBRAN_PATH};
    if (options.unprivileged) as_user = *test_support::ordinary_user_run(ZEMBRAN_PATH);
    command += as_user.switch_user + options.wrapper +
               test_support::at_moment(options.date + " 12:00:00") +
               test_support::shell_quoted(as_user.program);
    command +=
        " < '" +
        (options.standard_input.empty() ? std::string("/dev/null") : options.standard_input) + "'";
    command += " > '" + console_file + "'";
    const int status = std::system(command.c_str());
    RunOutcome run;
    if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    if (options.standard_output.empty()) run.console = capture.read("console");
    return run;
}

std::string control(std::string_view log, std::string_view bulletin) {
    return std::string(log) + "\r\n" + std::string(bulletin) + "\r\n";
}

}  // namespace bbs::zembran::testing
