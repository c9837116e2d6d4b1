// The advert in real time on a pseudo-terminal that answers as a terminal drawing pixels would
// (sixel with cells of 8 x 16 pixels, or kitty graphics), read at once, run itself (the terminal
// display) or as a door (the ANSI display): the processor time of the wave scroller's 20 seconds
// and of the whole run, against their length, and the bytes of the scroller's pixel frames.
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
    std::size_t scroller_frames = 0, scroller_bytes = 0;
    bool ended = false;
};

// Keys at 4 s and 6 s end the framed and the contact screens; the scroller runs from about 19 s
// until the key at 41 s. Its processor time is taken from 21 s to 41 s.
Figures run(const std::string& advert, std::string_view protocol, const char* display) {
    test_support::TempDir dir;
    test_support::PtyProgram program(advert,
                                     {{"TERM", "xterm-256color"},
                                      {"ADVERT_DISPLAY", display},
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
        // The cursor position ends a round of questions: the rest is answered before it.
        if (bytes.find("\x1b[16t") != std::string::npos) program.type("\x1b[6;16;8t");
        if (protocol == "kitty" && bytes.find("\x1b_Gi=31,") != std::string::npos)
            program.type("\x1b_Gi=31;OK\x1b\\");
        if (bytes.find("\x1b[c") != std::string::npos)
            program.type(protocol == "sixel" ? "\x1b[?62;4;22c" : "\x1b[?62;22c");
        for (std::size_t at = bytes.find("\x1b[6n"); at != std::string::npos;
             at = bytes.find("\x1b[6n", at + 1))
            program.type("\x1b[1;1R");
        const auto now = Clock::now() - start;
        const bool in_scroller = now >= 21s && now < 41s;
        for (const std::string_view start_of_frame : {"\x1b_Ga=T", "\x1bP0;1;0q"}) {
            for (std::size_t at = bytes.find(start_of_frame); at != std::string::npos;
                 at = bytes.find(start_of_frame, at + 1)) {
                ++figures.pixel_frames;
                if (in_scroller) ++figures.scroller_frames;
            }
        }
        if (in_scroller) figures.scroller_bytes += bytes.size();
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
    std::printf("%-14s %14s %10s %8s %13s %17s\n", "live", "scroller cpu", "run cpu", "wall s",
                "pixel frames", "bytes a frame");
    for (const char* display : {"terminal", "ansi"}) {
        for (const char* protocol : {"sixel", "kitty"}) {
            const std::string name =
                std::string(protocol) + (std::string_view(display) == "ansi" ? " door" : "");
            const Figures f = run(advert, protocol, display);
            if (!f.ended) {
                std::printf("%-14s did not end\n", name.c_str());
                continue;
            }
            const std::size_t per_frame =
                f.scroller_frames > 0 ? f.scroller_bytes / f.scroller_frames : 0;
            std::printf("%-14s %13.2f%% %9.2f%% %8.1f %13zu %17zu\n", name.c_str(),
                        f.scroller_cpu_percent, f.run_cpu_percent, f.wall_s, f.pixel_frames,
                        per_frame);
        }
    }
    std::printf("goal: cpu <= 5 %% of one core with a pixel protocol\n");
    return 0;
}
