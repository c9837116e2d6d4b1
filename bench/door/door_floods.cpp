// The door's resident memory under a caller's floods on a socket pair: 64 MiB and 256 MiB of "x",
// 64 MiB of cursor keys (ESC [ A) from a caller who reads the screen, and 63 MiB of telnet
// requests (IAC WILL 99) from a caller who never reads, with ADVERT_TELNET unset and set. For each:
// the memory at the flood's start, its highest mark, the growth, how long the door took to take
// the flood, and how the door ended.
// Usage: door_floods ADVERT_BINARY

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "door_flood.h"

namespace {

using advert::testing::DoorFlood;

constexpr std::size_t kMiB = 1024 * 1024;

std::string ending(const advert::testing::DoorFloodResult& result) {
    if (!result.exit_status) return "still running";
    if (!WIFEXITED(*result.exit_status)) return "killed";
    std::string errors = result.errors;
    if (!errors.empty() && errors.back() == '\n') errors.pop_back();
    return "exit " + std::to_string(WEXITSTATUS(*result.exit_status)) +
           (errors.empty() ? "" : ": " + errors);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: door_floods ADVERT_BINARY\n");
        return 2;
    }
    const std::string telnet_request = "\xff\xfb\x63";
    const DoorFlood floods[] = {
        {"64 MiB of x", "x", 64 * kMiB},
        {"256 MiB of x", "x", 256 * kMiB},
        {"64 MiB of ESC [ A", "\x1b[A", 64 * kMiB},
        {"63 MiB of IAC WILL 99, never read", telnet_request, 63 * kMiB, false},
        {"the same, ADVERT_TELNET=yes", telnet_request, 63 * kMiB, false, "yes"},
    };
    std::printf("%-36s %9s %9s %9s %8s %9s  %s\n", "flood", "start", "peak", "growth", "taken",
                "seconds", "end");
    for (const DoorFlood& flood : floods) {
        const auto result = advert::testing::flood_door(argv[1], flood, std::chrono::seconds(2),
                                                        std::chrono::seconds(3));
        std::printf("%-36s %6zu KiB %6zu KiB %6zu KiB %4zu MiB %9.2f  %s\n", flood.name,
                    result.start_kib, result.peak_kib, result.growth_kib(), result.sent / kMiB,
                    result.flood_time.count(), ending(result).c_str());
    }
    return 0;
}
