// The terminal displays in real time: the built advert on a pseudo-terminal whose output is read as
// a terminal reads it, with a key for each screen, and the processor time it used for the whole run
// against the run's length. Then the same for a caller on a link of 3,600 bytes a second: how much
// output ever waited, and how long the last screen took to arrive after the advert ended.
// Usage: live_cpu ADVERT_BINARY

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "support/pty_program.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

struct LiveFigures {
    double wall_s = 0, cpu_s = 0, catch_up_s = 0;
    std::size_t most_unread = 0;
    bool ended = false;
};

// Keys at 8 s, 16 s and 31 s of the run end its three waiting screens, as in the byte figures.
LiveFigures run(const std::string& advert, const std::string& term, int bytes_per_second) {
    test_support::TempDir dir;
    test_support::PtyProgram program(advert,
                                     {{"TERM", term}, {"ADVERT_DISPLAY", ""}, {"ADVERT_KEYS", ""}},
                                     dir.path().string(), 80, 25);
    const auto start = Clock::now();
    const std::chrono::milliseconds keys[] = {8000ms, 16000ms, 31000ms};
    std::size_t next_key = 0;
    LiveFigures figures;
    const std::size_t slice =
        bytes_per_second > 0 ? static_cast<std::size_t>(bytes_per_second / 100) : 1 << 20;
    std::optional<Clock::time_point> ended_at;
    while (Clock::now() - start < 90s) {
        figures.most_unread = std::max(figures.most_unread, program.unread());
        const std::string bytes = program.read(10ms, slice);
        if (bytes_per_second > 0) std::this_thread::sleep_for(10ms);
        // Answer cursor position requests as a terminal does, once it has read what came before.
        for (std::size_t at = bytes.find("\x1b[6n"); at != std::string::npos;
             at = bytes.find("\x1b[6n", at + 1))
            program.type("\x1b[1;1R");
        if (bytes.find("\x1b[c") != std::string::npos) program.type("\x1b[?62;22c");
        if (next_key < std::size(keys) && Clock::now() - start >= keys[next_key]) {
            program.type("\r");
            ++next_key;
        }
        if (!ended_at && program.wait_for_exit(0ms)) ended_at = Clock::now();
        if (ended_at && program.unread() == 0 && bytes.empty()) break;
    }
    if (!ended_at) return figures;
    const int status = *program.wait_for_exit(0ms);
    figures.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    figures.wall_s = std::chrono::duration<double>(*ended_at - start).count();
    figures.cpu_s = seconds(program.usage().ru_utime) + seconds(program.usage().ru_stime);
    figures.catch_up_s = std::chrono::duration<double>(Clock::now() - *ended_at).count();
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: live_cpu ADVERT_BINARY\n");
        return 2;
    }
    struct Case {
        const char* name;
        const char* term;
        int bytes_per_second;
    };
    const Case cases[] = {{"terminal, read at once", "xterm-256color", 0},
                          {"ansi, read at once", "ansi", 0},
                          {"ansi, 3,600 bytes a second", "ansi", 3600}};
    std::printf("%-28s %8s %8s %8s %12s %10s\n", "run", "wall s", "cpu s", "cpu %", "most waiting",
                "catch-up s");
    for (const Case& c : cases) {
        const LiveFigures f =
            run(std::filesystem::absolute(argv[1]).string(), c.term, c.bytes_per_second);
        if (!f.ended) {
            std::printf("%-28s did not end\n", c.name);
            continue;
        }
        std::printf("%-28s %8.1f %8.2f %7.2f%% %12zu %10.2f\n", c.name, f.wall_s, f.cpu_s,
                    100 * f.cpu_s / f.wall_s, f.most_unread, f.catch_up_s);
    }
    std::printf(
        "goals: cpu <= 5 %% of one core; on the slow link about one frame waiting, the "
        "screen complete within 2 s\n");
    return 0;
}
