// A UTF-8 caller of the door over a TCP connection, the reference of the live door's benchmark:
// libvterm is its terminal, answering at once as the page's xterm.js with its image add-on does
// (device attributes with sixel, the palette, cells of 8 x 16, cursor positions), so that the door
// treats both callers alike and draws the scroller as the same sixel pictures; Enter is typed at
// 8 s, 16 s and 31 s after the call began, as the browser's visitor types it. With `xterm` it
// answers as xterm does (no pictures), with `sixel` as a sixel terminal of cells of 10 x 20, with
// `plain` as libvterm itself does: no palette, so the fades come as colours of cells.
// Usage: telnet_caller PORT [xterm | sixel | plain] (on 127.0.0.1); ends when the door hangs up.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "caller_terminal.h"
#include "support/loopback.h"

int main(int argc, char** argv) {
    using namespace std::chrono_literals;
    using Answers = advert::testing::CallerTerminal::Answers;
    const std::string_view how = argc == 3 ? argv[2] : "";
    const Answers answers = how == ""        ? Answers::XtermJsImages
                            : how == "xterm" ? Answers::Xterm
                            : how == "sixel" ? Answers::Sixel
                                             : Answers::All;
    if (argc < 2 || argc > 3 || (answers == Answers::All && how != "plain")) {
        std::fprintf(stderr, "usage: telnet_caller PORT [xterm | sixel | plain]\n");
        return 2;
    }
    const int fd = test_support::connect_loopback(std::atoi(argv[1]), 5s);
    if (fd < 0) {
        std::fprintf(stderr, "telnet_caller: no connection\n");
        return 1;
    }
    advert::testing::CallerTerminal caller(fd, display::cells::CharacterSet::Utf8, 0, answers);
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
