// A scripted run of the built advert on the ANSI display recorded as an asciicast: every byte it
// wrote is in the recording, converted from code page 437 to UTF-8, each write at the machine time
// of its retrace, so that a player at any snapshot's time has been fed what the caller's terminal
// had been sent by then; frames in between are passed over as on a slow link.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "asciicast_reader.h"
#include "display/cells/cp437_characters.h"
#include "pc/vga_timing.h"
#include "snapshot_retrace.h"
#include "support/temp_dir.h"

namespace advert {
namespace {

constexpr char kKeys[] = "5400:enter,10700:enter,23500:esc";
constexpr std::uint64_t kMoments[] = {1000, 4500, 6600, 12000, 21500, 26000};

std::string as_utf8(const std::string& cp437) {
    std::string utf8;
    for (const char c : cp437) {
        const auto code = static_cast<std::uint8_t>(c);
        if (code < 128) {
            utf8 += c;
        } else {
            utf8 += display::cells::terminal_bytes(display::cells::CharacterSet::Utf8, code);
        }
    }
    return utf8;
}

// The machine time, in microseconds, of the retrace a snapshot at ms is taken at.
std::uint64_t snapshot_retrace_us(std::uint64_t ms) {
    return pc::vga_timing::retrace_start_ns(display::testing::snapshot_frame(ms)) / 1000;
}

// The machine time, in microseconds, of the retrace after the one a snapshot at ms is taken at.
std::uint64_t next_retrace_us(std::uint64_t ms) {
    return pc::vga_timing::retrace_start_ns(display::testing::snapshot_frame(ms) + 1) / 1000;
}

bool at_a_snapshot(std::uint64_t time_us) {
    for (const std::uint64_t ms : kMoments) {
        if (snapshot_retrace_us(ms) == time_us) return true;
    }
    return false;
}

TEST(AdvertAnsiRecording, HoldsEveryWriteAsUtf8AtTheMachineTimeOfItsRetrace) {
    test_support::TempDir dir;
    std::string snapshots;
    for (const std::uint64_t ms : kMoments) {
        if (!snapshots.empty()) snapshots += ',';
        snapshots += std::to_string(ms);
    }
    const std::string command = "cd '" + dir.path().string() + "' && ADVERT_DISPLAY=ansi" +
                                " ADVERT_KEYS='" + kKeys + "' ADVERT_SNAPSHOTS='" + snapshots +
                                "' ADVERT_RECORD=advert.cast '" ADVERT_BINARY
                                "' >advert.ans 2>errors.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << dir.read("errors.txt");

    const auto cast = display::testing::read_asciicast(dir.read("advert.cast"));
    ASSERT_TRUE(cast.has_value());
    EXPECT_NE(cast->header.find("\"width\": 80, \"height\": 25"), std::string::npos);
    EXPECT_NE(cast->header.find("\"ADVERT_DISPLAY\": \"ansi\""), std::string::npos);

    // Frames come at most every 50 ms of machine time, but for those of a snapshot's retrace and
    // the last screen.
    std::string recorded;
    std::uint64_t last_us = 0;
    for (std::size_t i = 0; i < cast->events.size(); ++i) {
        const auto& event = cast->events[i];
        EXPECT_GE(event.time_us, last_us);
        if (i > 0 && i + 1 < cast->events.size() && !at_a_snapshot(event.time_us)) {
            EXPECT_GE(event.time_us - last_us, 50'000u) << "event " << i;
        }
        last_us = event.time_us;
        recorded += event.text;
    }
    EXPECT_EQ(recorded, as_utf8(dir.read("advert.ans")));

    for (const std::uint64_t ms : kMoments) {
        std::string played;
        for (const auto& event : cast->events) {
            if (event.time_us < next_retrace_us(ms)) played += event.text;
        }
        EXPECT_EQ(played, as_utf8(dir.read(std::to_string(ms) + ".out"))) << ms << " ms";
    }
}

}  // namespace
}  // namespace advert
