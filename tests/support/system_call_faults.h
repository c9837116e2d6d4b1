#pragma once
// Faults at single system calls, injected with strace (-e inject): a program is traced once on a
// clean run, and each of its calls on its own files can then be made to fail, or the run be
// killed there, one run per call.

#include <algorithm>
#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// One call of a run: the occurrence (from 1) of that system call among all the run's calls of
// that name, and the file it worked on.
struct SystemCallPoint {
    std::string name;
    int occurrence = 0;
    std::string file;
};

enum class Fault {
    Kill,    // SIGKILL when the call is made
    Eio,     // the call fails with EIO
    Enospc,  // the call fails with ENOSPC (writes only)
};

const char* fault_name(Fault fault);
inline void PrintTo(Fault fault, std::ostream* os) {
    *os << fault_name(fault);
}

// The shell words that run a program under strace with its calls written to `trace_file`.
std::string traced(const std::string& trace_file);

// The calls of a traced run (strace's output) where the fault is tried. A run is killed at every
// call it makes after its start, up to its exit. Errors are given to the calls that work on the
// program's own files and standard streams, writes only for ENOSPC; calls of the loader and the C
// library on files of the system (libraries, the time zone) are left out, as their faults only
// crash the C library or are its own business.
std::vector<SystemCallPoint> fault_points(const std::string& trace, Fault fault);

// The shell words that run a program under strace with the fault at the point.
std::string with_fault(const SystemCallPoint& point, Fault fault);

// Calls work(item) for every item on a few threads at once; work touches shared state only under
// a lock.
template <class Item, class Work>
void in_parallel(const std::vector<Item>& items, Work work) {
    std::atomic<std::size_t> next = 0;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (std::size_t i; (i = next++) < items.size();)
                work(items[i]);
        });
    }
    for (auto& worker : workers)
        worker.join();
}

}  // namespace test_support
