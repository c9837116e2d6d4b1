#pragma once
// A caller who floods the advert's door, as the tests and the benchmarks play one: the door runs
// on one end of a socket pair, and the caller sends a pattern over and over as fast as the door
// takes it, reading the screen or never reading it. The door's resident memory is watched
// throughout.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace advert::testing {

struct DoorFlood {
    const char* name;
    std::string pattern;       // sent over and over
    std::size_t bytes = 0;     // in all
    bool caller_reads = true;  // the screen is read (and dropped) as it comes
    const char* telnet = "";   // ADVERT_TELNET; empty: unset
};

struct DoorFloodResult {
    std::size_t start_kib = 0;  // resident memory before the flood
    std::size_t peak_kib = 0;   // its highest mark up to the end of the flood or of the door
    std::size_t sent = 0;       // bytes the door took
    std::chrono::duration<double> flood_time{};
    std::optional<int> exit_status;  // as waitpid gives it, when the door ended
    std::string errors;              // the door's standard error
    std::size_t growth_kib() const { return peak_kib > start_kib ? peak_kib - start_kib : 0; }
};

// Starts the door (ADVERT_DISPLAY=ansi), lets it start for `settle`, floods it, and waits up to
// `wait_for_end` for it to end afterwards; a door still running then is killed.
DoorFloodResult flood_door(const std::string& advert_binary, const DoorFlood& flood,
                           std::chrono::milliseconds settle,
                           std::chrono::milliseconds wait_for_end);

}  // namespace advert::testing
