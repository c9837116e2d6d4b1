// A BBS caller at 3,600 bytes a second whose terminal answers cursor position requests only, as the
// terminals of the ANSI.SYS line do, behind the relays that hold the door's output where the door
// cannot see it: a BBS that runs the door on a pseudo-terminal and copies it to the caller's
// socket, and socat with fork. Then a UTF-8 caller read at once, for the processor time of a live
// run. For each: how long the framed screen's key took to clear its window on the caller's
// screen, how long after the advert's end the closing line reached the caller, and the door's
// processor time against the run's length where it can be read.
// Usage: callers ADVERT_BINARY

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "caller_terminal.h"
#include "support/loopback.h"
#include "support/pty_program.h"
#include "support/spawned_program.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using advert::testing::CallerRun;
using advert::testing::CallerTerminal;
using display::cells::CharacterSet;

constexpr std::array<std::string_view, 3> kKeys = {"\r", " ", "x"};

std::map<std::string, std::string> door_environment() {
    return {{"ADVERT_DISPLAY", "ansi"}, {"ADVERT_KEYS", ""},   {"ADVERT_SNAPSHOTS", ""},
            {"ADVERT_CHARSET", ""},     {"ADVERT_TELNET", ""}, {"TERM", "ansi"}};
}

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

void report(const char* name, const CallerRun& run, double cpu_s) {
    if (!run.failure.empty()) {
        std::printf("%-40s failed: %s\n", name, run.failure.c_str());
        return;
    }
    std::printf("%-40s %10.2f %10.2f %8.1f", name, run.key_to_change_s, run.catch_up_s, run.run_s);
    if (cpu_s >= 0) {
        std::printf(" %7.2f%%\n", 100 * cpu_s / run.run_s);
    } else {
        std::printf(" %8s\n", "-");
    }
}

void on_pseudo_terminal(const std::string& advert, const char* name, CharacterSet characters,
                        int bytes_per_second) {
    test_support::TempDir dir;
    test_support::PtyProgram door(advert, door_environment(), dir.path().string(), 80, 25);
    CallerRun run;
    if (bytes_per_second == 0) {
        CallerTerminal caller(door.master(), characters, 0, CallerTerminal::Answers::All);
        run = play_through_advert(
            caller, [&] { return door.wait_for_exit(0ms).has_value(); }, kKeys, 90s);
    } else {
        const test_support::LoopbackPair link = test_support::loopback_pair();
        {
            test_support::Relay relay(door.master(), link.server);
            CallerTerminal caller(link.client, characters, bytes_per_second,
                                  CallerTerminal::Answers::CursorPositionsOnly);
            run = play_through_advert(
                caller, [&] { return door.wait_for_exit(0ms).has_value(); }, kKeys, 90s);
        }
        close(link.client);
        close(link.server);
    }
    const bool ended = door.wait_for_exit(5s).has_value();
    const rusage& usage = door.usage();
    report(name, run, ended ? seconds(usage.ru_utime) + seconds(usage.ru_stime) : -1);
}

void behind_socat(const std::string& advert) {
    test_support::TempDir dir;
    const std::string script =
        dir.write("door.sh", "#!/bin/sh\n'" + advert + "'\ntouch '" + dir.file("ended") + "'\n");
    chmod(script.c_str(), 0755);
    const int port = test_support::free_loopback_port();
    test_support::SpawnedProgram socat(
        {"socat", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork",
         "EXEC:" + script},
        door_environment(), dir.file("socat.log"));
    CallerRun run;
    if (!test_support::wait_for_listener(port, 5s)) {
        run.failure = "socat did not listen";
    } else if (const int fd = test_support::connect_loopback(port, 5s); fd < 0) {
        run.failure = "no connection";
    } else {
        CallerTerminal caller(fd, CharacterSet::Cp437, 3600,
                              CallerTerminal::Answers::CursorPositionsOnly);
        run = play_through_advert(
            caller, [&] { return std::filesystem::exists(dir.file("ended")); }, kKeys, 90s);
        close(fd);
    }
    report("ansi, 3,600 B/s, behind socat with fork", run, -1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: callers ADVERT_BINARY\n");
        return 2;
    }
    const std::string advert = std::filesystem::absolute(argv[1]).string();
    std::printf("%-40s %10s %10s %8s %8s\n", "caller", "key s", "catch-up s", "run s", "cpu %");
    on_pseudo_terminal(advert, "ansi, 3,600 B/s, behind a pty relay", CharacterSet::Cp437, 3600);
    behind_socat(advert);
    on_pseudo_terminal(advert, "ansi, UTF-8 caller, read at once", CharacterSet::Utf8, 0);
    std::printf(
        "goals: catch-up <= 2 s behind each relay; key to screen change <= 1 s; cpu <= 5 %% of "
        "one core\n");
    return 0;
}
