// A UTF-8 caller of the door over a TCP connection, the reference of the live door's benchmark:
// libvterm is its terminal, answering device attributes and cursor positions at once, and Enter
// is typed at 8 s, 16 s and 31 s after the call began, as the browser's visitor types it.
// Usage: telnet_caller PORT (on 127.0.0.1); ends when the door hangs up.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "caller_terminal.h"
#include "support/loopback.h"

int main(int argc, char** argv) {
    using namespace std::chrono_literals;
    if (argc != 2) {
        std::fprintf(stderr, "usage: telnet_caller PORT\n");
        return 2;
    }
    const int fd = test_support::connect_loopback(std::atoi(argv[1]), 5s);
    if (fd < 0) {
        std::fprintf(stderr, "telnet_caller: no connection\n");
        return 1;
    }
    advert::testing::CallerTerminal caller(fd, display::cells::CharacterSet::Utf8, 0,
                                           advert::testing::CallerTerminal::Answers::All);
    const auto start = std::chrono::steady_clock::now();
    const std::chrono::milliseconds keys[] = {8000ms, 16000ms, 31000ms};
    std::size_t next_key = 0;
    while (!caller.closed() && std::chrono::steady_clock::now() - start < 90s) {
        caller.step();
        if (next_key < std::size(keys) &&
            std::chrono::steady_clock::now() - start >= keys[next_key]) {
            caller.type("\r");
            ++next_key;
        }
    }
    close(fd);
    return caller.closed() ? 0 : 1;
}
