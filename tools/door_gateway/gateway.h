#pragma once
// The door's gateway: takes browsers' WebSockets on one port and joins each to a TCP connection
// of its own to the board's telnet port (or the advert's door), carrying the bytes both ways as
// binary frames. One process for every caller, with fixed bounds: at most `callers` calls at once
// (the next caller gets one line saying so, and is closed), no frame from a browser larger than
// `largest_frame` (a larger one closes that call before its payload is read), and at most a
// fixed amount of data waiting each way. A caller's close, or a browser gone, closes the board's
// connection at once, so the door ends as on a hang-up.

#include <atomic>
#include <cstddef>
#include <string>

#include "common/result.h"

namespace door_gateway {

struct Settings {
    std::string listen;  // HOST:PORT
    std::string board;   // HOST:PORT, or unix:PATH
    std::size_t callers = 16;
    std::size_t largest_frame = 65536;
};

// The setting, or what is wrong with the command line.
bbs::MessageResult<Settings> read_settings(int argc, char** argv);

// Runs until `stop` is set (from a signal handler); a failure to listen, or to find the board's
// address, is an error.
bbs::MessageResult<> run(const Settings& settings, const std::atomic<bool>& stop);

// The line a caller beyond the limit gets.
std::string busy_line(std::size_t callers);

}  // namespace door_gateway
