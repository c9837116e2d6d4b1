// The door's gateway for the board's web page (gateway.h).
//
// Usage: door_gateway [--callers N] [--largest-frame BYTES] LISTEN_HOST:PORT
// BOARD_HOST:PORT|unix:PATH

#include <signal.h>

#include <atomic>
#include <iostream>

#include "tools/door_gateway/gateway.h"

namespace {

std::atomic<bool> stop_requested{false};

void request_stop(int) {
    stop_requested.store(true);
}

}  // namespace

int main(int argc, char** argv) {
    const auto settings = door_gateway::read_settings(argc, argv);
    if (!settings.ok()) {
        std::cerr << "door_gateway: " << settings.error().text << '\n';
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = request_stop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
    const bbs::MessageResult<> ran = door_gateway::run(*settings, stop_requested);
    if (!ran.ok()) {
        std::cerr << "door_gateway: " << ran.error().text << '\n';
        return 1;
    }
    return 0;
}
