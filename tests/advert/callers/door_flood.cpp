#include "door_flood.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "support/temp_dir.h"

namespace advert::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A field of /proc/PID/status in KiB, such as VmRSS or VmHWM; nothing once the process is gone.
std::optional<std::size_t> status_kib(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stoul(line.substr(field.size() + 1));
    }
    return std::nullopt;
}

pid_t start_door(const std::string& advert_binary, int door_end, const DoorFlood& flood,
                 const std::string& errors_path) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    dup2(door_end, STDIN_FILENO);
    dup2(door_end, STDOUT_FILENO);
    if (!freopen(errors_path.c_str(), "w", stderr)) _exit(126);
    setenv("ADVERT_DISPLAY", "ansi", 1);
    setenv("TERM", "ansi", 1);
    for (const char* name : {"ADVERT_KEYS", "ADVERT_SNAPSHOTS", "ADVERT_RECORD", "ADVERT_CHARSET",
                             "ADVERT_TELNET", "ADVERT_IDLE"})
        unsetenv(name);
    if (*flood.telnet != '\0') setenv("ADVERT_TELNET", flood.telnet, 1);
    execl(advert_binary.c_str(), advert_binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// Whole patterns, about 64 KiB of them.
std::string flood_chunk(const std::string& pattern) {
    std::string chunk;
    while (chunk.size() < 65536)
        chunk += pattern;
    return chunk;
}

std::size_t send_flood(int fd, const DoorFlood& flood) {
    const std::string chunk = flood_chunk(flood.pattern);
    std::size_t sent = 0;
    while (sent < flood.bytes) {
        const std::size_t offset = sent % chunk.size();
        const std::size_t size = std::min(chunk.size() - offset, flood.bytes - sent);
        const ssize_t result = send(fd, chunk.data() + offset, size, MSG_NOSIGNAL);
        if (result <= 0) break;  // the door has gone
        sent += static_cast<std::size_t>(result);
    }
    return sent;
}

}  // namespace

DoorFloodResult flood_door(const std::string& advert_binary, const DoorFlood& flood,
                           std::chrono::milliseconds settle,
                           std::chrono::milliseconds wait_for_end) {
    test_support::TempDir dir;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
    const int caller = ends[0];
    const pid_t pid = start_door(advert_binary, ends[1], flood, dir.file("stderr.txt"));
    close(ends[1]);

    std::atomic<bool> done{false};
    std::thread reader([&] {
        char buffer[65536];
        while (flood.caller_reads && !done) {
            pollfd in{caller, POLLIN, 0};
            if (poll(&in, 1, 10) > 0 && read(caller, buffer, sizeof buffer) <= 0) break;
        }
    });
    DoorFloodResult result;
    std::atomic<std::size_t> peak_kib{0};
    std::thread watcher([&] {
        while (!done) {
            if (const auto hwm = status_kib(pid, "VmHWM")) peak_kib = *hwm;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    std::this_thread::sleep_for(settle);
    result.start_kib = status_kib(pid, "VmRSS").value_or(0);
    const auto flood_start = Clock::now();
    result.sent = send_flood(caller, flood);
    result.flood_time = Clock::now() - flood_start;

    const auto until = Clock::now() + wait_for_end;
    int status = 0;
    while (Clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            result.exit_status = status;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    done = true;
    watcher.join();
    reader.join();
    result.peak_kib = peak_kib;
    if (!result.exit_status) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(caller);
    result.errors = dir.read("stderr.txt");
    return result;
}

}  // namespace advert::testing
