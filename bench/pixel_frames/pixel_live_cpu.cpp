// The advert in real time on a pseudo-terminal that answers as a terminal drawing pixels would
// (sixel with cells of 8 x 16 pixels, or kitty graphics), read at once: the processor time of the
// wave scroller's 20 seconds and of the whole run, against their length.
// Usage: pixel_live_cpu ADVERT_BINARY

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "support/pty_program.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// User and system time of a running process so far, in seconds.
double cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis, from field 3: utime is 14, stime 15.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n >= 14) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Figures {
    double scroller_cpu_percent = 0, run_cpu_percent = 0, wall_s = 0;
    std::size_t pixel_frames = 0;
    bool ended = false;
};

// Keys at 4 s and 6 s end the framed and the contact screens; the scroller runs from about 19 s
// until the key at 41 s. Its processor time is taken from 21 s to 41 s.
Figures run(const std::string& advert, std::string_view protocol) {
    test_support::TempDir dir;
    test_support::PtyProgram program(advert,
                                     {{"TERM", "xterm-256color"},
                                      {"ADVERT_DISPLAY", ""},
                                      {"ADVERT_KEYS", ""},
                                      {"ADVERT_SNAPSHOTS", ""}},
                                     dir.path().string(), 80, 25);
    const auto start = Clock::now();
    struct Key {
        std::chrono::milliseconds at;
        const char* bytes;
    };
    const Key keys[] = {{4000ms, "\r"}, {6000ms, " "}, {41000ms, "x"}};
    std::size_t next_key = 0;
    std::optional<double> scroller_start_cpu;
    Figures figures;
    while (Clock::now() - start < 90s) {
        const std::string bytes = program.read(10ms);
        for (std::size_t at = bytes.find("\x1b[6n"); at != std::string::npos;
             at = bytes.find("\x1b[6n", at + 1))
            program.type("\x1b[1;1R");
        if (bytes.find("\x1b[16t") != std::string::npos) program.type("\x1b[6;16;8t");
        if (protocol == "kitty" && bytes.find("\x1b_Gi=31,") != std::string::npos)
            program.type("\x1b_Gi=31;OK\x1b\\");
        if (bytes.find("\x1b[c") != std::string::npos)
            program.type(protocol == "sixel" ? "\x1b[?62;4;22c" : "\x1b[?62;22c");
        for (const std::string_view start_of_frame : {"\x1b_Ga=T", "\x1bP0;1;0q"}) {
            for (std::size_t at = bytes.find(start_of_frame); at != std::string::npos;
                 at = bytes.find(start_of_frame, at + 1))
                ++figures.pixel_frames;
        }
        const auto now = Clock::now() - start;
        if (!scroller_start_cpu && now >= 21s) scroller_start_cpu = cpu_seconds(program.pid());
        if (next_key < std::size(keys) && now >= keys[next_key].at) {
            if (keys[next_key].at == 41000ms && scroller_start_cpu) {
                figures.scroller_cpu_percent =
                    100 * (cpu_seconds(program.pid()) - *scroller_start_cpu) / 20;
            }
            program.type(keys[next_key++].bytes);
        }
        if (program.wait_for_exit(0ms)) break;
    }
    const auto status = program.wait_for_exit(0ms);
    if (!status) return figures;
    figures.ended = WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    figures.wall_s = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = static_cast<double>(program.usage().ru_utime.tv_sec) +
                       static_cast<double>(program.usage().ru_utime.tv_usec) / 1e6 +
                       static_cast<double>(program.usage().ru_stime.tv_sec) +
                       static_cast<double>(program.usage().ru_stime.tv_usec) / 1e6;
    figures.run_cpu_percent = 100 * cpu / figures.wall_s;
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pixel_live_cpu ADVERT_BINARY\n");
        return 2;
    }
    const std::string advert = std::filesystem::absolute(argv[1]).string();
    std::printf("%-8s %14s %10s %8s %13s\n", "live", "scroller cpu", "run cpu", "wall s",
                "pixel frames");
    for (const char* protocol : {"sixel", "kitty"}) {
        const Figures f = run(advert, protocol);
        if (!f.ended) {
            std::printf("%-8s did not end\n", protocol);
            continue;
        }
        std::printf("%-8s %13.2f%% %9.2f%% %8.1f %13zu\n", protocol, f.scroller_cpu_percent,
                    f.run_cpu_percent, f.wall_s, f.pixel_frames);
    }
    std::printf("goal: cpu <= 5 %% of one core with a pixel protocol\n");
    return 0;
}
