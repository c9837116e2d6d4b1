#pragma once
// A built program run with a fault at each of its calls on its files, one run per call: traced
// once on a clean run, then run again in a folder of its own for every call where the fault is
// tried, each folder set up as the clean one was.

#include <filesystem>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/system_call_faults.h"
#include "support/temp_dir.h"

namespace test_support {

// Runs the program in the folder, under the shell words of `wrapper` (none, traced() or
// with_fault()), with an empty standard input and its output thrown away. Its exit code, or -1
// when it was killed.
int run_program_in(const std::filesystem::path& folder, const std::string& program,
                   const std::string& wrapper);

struct TracedRun {
    int exit_code = 0;
    std::vector<SystemCallPoint> points;  // where the fault is tried
};

// One clean run of the program in a folder already set up, traced; the trace stays there as
// "trace".
TracedRun trace_run(const TempDir& folder, const std::string& program, Fault fault);

struct FaultedRun {
    SystemCallPoint point;
    int exit_code = 0;
    // The call, for messages: "write #3 on mailer.log".
    std::string where() const;
};

// For each point, a run of the program with the fault there, in a fresh folder that
// set_up(folder) prepares; examine(folder, run) looks at what the run left and gives its outcome.
// The runs go a few at a time, and the outcomes come back in no particular order.
template <class SetUp, class Examine>
auto run_with_each_fault(const std::vector<SystemCallPoint>& points, Fault fault,
                         const std::string& program, SetUp set_up, Examine examine) {
    using Outcome = std::invoke_result_t<Examine&, const TempDir&, const FaultedRun&>;
    std::vector<Outcome> outcomes;
    std::mutex outcomes_lock;
    in_parallel(points, [&](const SystemCallPoint& point) {
        TempDir folder;
        set_up(folder);
        const FaultedRun run{point,
                             run_program_in(folder.path(), program, with_fault(point, fault))};
        Outcome outcome = examine(folder, run);
        const std::lock_guard hold(outcomes_lock);
        outcomes.push_back(std::move(outcome));
    });
    return outcomes;
}

}  // namespace test_support
