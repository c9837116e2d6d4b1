#include "support/fault_runs.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/unprivileged_user.h"

namespace test_support {

// Sanitized programs must not look for leaks under strace: their leak check traces them too.
int run_program_in(const std::filesystem::path& folder, const std::string& program,
                   const std::string& wrapper) {
    const std::string command =
        "cd " + shell_quoted(folder.string()) +
        " && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " + wrapper +
        shell_quoted(program) + " </dev/null >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TracedRun trace_run(const TempDir& folder, const std::string& program, Fault fault) {
    TracedRun run;
    run.exit_code = run_program_in(folder.path(), program, traced(folder.file("trace")));
    run.points = fault_points(folder.read("trace"), fault);
    return run;
}

std::string FaultedRun::where() const {
    return point.name + " #" + std::to_string(point.occurrence) + " on " + point.file;
}

}  // namespace test_support
