// The built advert as a BBS runs it as a door: standard input and output on the caller's
// connection, with the test as the caller's terminal at the other end. A caller who sends nothing
// is waited for; a caller whose side can send no more is let go at once, as a lost link is.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "caller_terminal.h"
#include "display/cells/character_set.h"
#include "door_flood.h"
#include "door_process.h"
#include "sgr_parameters.h"
#include "support/temp_dir.h"
#include "vterm_screen.h"

namespace advert {
namespace {

using namespace std::chrono_literals;
using display::cells::CharacterSet;
using display::testing::VtermScreen;
using testing::Connection;
using testing::Door;

// Takes what the door sent within 10 ms into the caller's terminal, answering nothing.
void read_screen(const Connection& connection, VtermScreen& terminal) {
    pollfd in{connection.caller_reads.get(), POLLIN, 0};
    if (poll(&in, 1, 10) <= 0) return;
    char buffer[65536];
    const ssize_t got = read(connection.caller_reads.get(), buffer, sizeof buffer);
    if (got <= 0) {
        std::this_thread::sleep_for(10ms);  // a socket the caller no longer reads
        return;
    }
    terminal.feed(std::string_view(buffer, static_cast<std::size_t>(got)), CharacterSet::Cp437);
    terminal.take_answers();
}

struct ConnectionCase {
    const char* name;
    Connection (*make)();
    friend void PrintTo(const ConnectionCase& c, std::ostream* os) { *os << c.name; }
};

bool shows_framed_screen(const VtermScreen& terminal) {
    return terminal.row_text(23).substr(27, 25) == "Press any key to Continue";
}

// Plays the caller's terminal until the door shows the framed screen, sending nothing.
void run_until_framed_screen(const Connection& connection, Door& door, VtermScreen& terminal) {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!shows_framed_screen(terminal) && std::chrono::steady_clock::now() < until &&
           !door.exit_status())
        read_screen(connection, terminal);
}

// Plays the caller's terminal until the door ends, for at most 5 s; how long that took.
std::chrono::steady_clock::duration run_until_end(const Connection& connection, Door& door,
                                                  VtermScreen& terminal) {
    const auto start = std::chrono::steady_clock::now();
    while (!door.exit_status() && std::chrono::steady_clock::now() - start < 5s)
        read_screen(connection, terminal);
    return std::chrono::steady_clock::now() - start;
}

class DoorLink : public ::testing::TestWithParam<ConnectionCase> {};

TEST_P(DoorLink, ASilentCallerIsWaitedForAndAnEndedInputEndsTheRunAsALostLink) {
    test_support::TempDir dir;
    Connection connection = GetParam().make();
    Door door(connection, dir);
    VtermScreen terminal;

    // Not a byte from the caller, not even an answer to the door's questions, for the greeting,
    // its wait and the fades: the door goes on to the framed screen all the same.
    run_until_framed_screen(connection, door, terminal);
    ASSERT_TRUE(shows_framed_screen(terminal)) << door.errors();
    ASSERT_FALSE(door.exit_status().has_value()) << door.errors();

    connection.end_door_input();
    EXPECT_LE(run_until_end(connection, door, terminal), 1s);
    const auto status = door.exit_status();
    ASSERT_TRUE(status.has_value()) << "the door went on drawing";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_EQ(door.errors(), "ANSI display: the link went away (its input ended)\n");

    // The caller's terminal is given back as at any end: the last screen, the cursor showing.
    for (int i = 0; i < 20; ++i)
        read_screen(connection, terminal);
    EXPECT_TRUE(terminal.cursor_visible());
    EXPECT_TRUE(shows_framed_screen(terminal));
}

TEST_P(DoorLink, ACallerWhoNoLongerReadsIsALostLinkReportedInOneLine) {
    test_support::TempDir dir;
    Connection connection = GetParam().make();
    Door door(connection, dir);
    VtermScreen terminal;
    run_until_framed_screen(connection, door, terminal);
    ASSERT_TRUE(shows_framed_screen(terminal)) << door.errors();

    connection.end_door_output();
    EXPECT_LE(run_until_end(connection, door, terminal), 1s);
    const auto status = door.exit_status();
    ASSERT_TRUE(status.has_value()) << "the door went on drawing";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_EQ(door.errors(), "ANSI display: the link went away\n");
}

INSTANTIATE_TEST_SUITE_P(Links, DoorLink,
                         ::testing::Values(ConnectionCase{"Socket", testing::socket_connection},
                                           ConnectionCase{"Pipe", testing::pipe_connection}),
                         [](const auto& test) { return std::string(test.param.name); });

// Callers of today and of old, each answering the door's questions as its terminal does, and the
// BBS's own TERM, which must decide nothing for them: judged by the colours (SGR parameters), the
// palette changes (OSC 4) and the pictures they are sent, and by their screen at the end.
struct DoorCallerCase {
    const char* name;
    testing::CallerTerminal::Answers answers;
    CharacterSet characters;
    const char* term;
    bool bright_as_bold;    // the bright colours as bold, else as SGR 90-97
    bool palette_changes;   // the fades as OSC 4 palette changes
    bool palette_set_back;  // the colours it answered set back before the palette's reset
    const char* picture;    // the scroller's picture command, or null for letters
    friend void PrintTo(const DoorCallerCase& c, std::ostream* os) { *os << c.name; }
};

using Answers = testing::CallerTerminal::Answers;
const DoorCallerCase kDoorCallers[] = {
    {"Kitty", Answers::Kitty, CharacterSet::Utf8, nullptr, false, true, true, "\x1b_Ga=T"},
    // Pictures of 80 x 24 cells, which the cell size the terminal gave (10 x 20) or the sixel
    // area it gave over the PC's 80 x 25 cells (880 x 550) make.
    {"SixelTerminal", Answers::Sixel, CharacterSet::Utf8, "ansi", false, true, true,
     "\x1bP0;1;0q\"1;1;800;480#"},
    {"XtermVt340", Answers::XtermVt340, CharacterSet::Utf8, nullptr, false, false, false,
     "\x1bP0;1;0q\"1;1;880;528#"},
    // The board's web page: xterm.js with its image add-on, cells of 8 x 16 in the VGA font.
    {"XtermJsWithImages", Answers::XtermJsImages, CharacterSet::Utf8, nullptr, false, true, true,
     "\x1bP0;1;0q\"1;1;640;384#"},
    // Its palette in one answer of about 350 bytes: taken whole, none of it typed as keys.
    {"JoinedPaletteAnswer", Answers::JoinedPalette, CharacterSet::Utf8, nullptr, false, true, true,
     nullptr},
    {"BbsTerminal", Answers::Cterm, CharacterSet::Cp437, "xterm", true, true, false, nullptr},
    {"Nothing", Answers::Nothing, CharacterSet::Cp437, "xterm-256color", true, false, false,
     nullptr},
};

// The palette sets of a stream: "ESC ] 4 ; n ; rgb:", not the question "ESC ] 4 ; 0 ; ?".
bool has_palette_set(const std::string& received) {
    for (std::size_t at = received.find("\x1b]4;"); at != std::string::npos;
         at = received.find("\x1b]4;", at + 1)) {
        const std::size_t rgb = received.find(";rgb:", at);
        if (rgb != std::string::npos && rgb < at + 8) return true;
    }
    return false;
}

std::string answered_colours_set_back() {
    std::string sets = "\x1b]4;";
    for (int n = 0; n < 16; ++n) {
        const std::uint32_t rgb = testing::CallerTerminal::palette_colour(n);
        char entry[32];
        std::snprintf(entry, sizeof entry, "%s%d;rgb:%02x/%02x/%02x", n == 0 ? "" : ";", n,
                      rgb >> 16, rgb >> 8 & 0xFF, rgb & 0xFF);
        sets += entry;
    }
    return sets + "\x1b\\\x1b]104\x1b\\";
}

class DoorCaller : public ::testing::TestWithParam<DoorCallerCase> {};

TEST_P(DoorCaller, GetsTheColoursPaletteAndPicturesItsTerminalAnswersFor) {
    const DoorCallerCase& c = GetParam();
    test_support::TempDir dir;
    Connection connection = testing::socket_connection();
    Door::Environment environment;
    if (c.term) environment.emplace_back("TERM", c.term);
    Door door(connection, dir, environment);
    testing::CallerTerminal caller(connection.caller_reads.get(), c.characters, 0, c.answers);
    const testing::CallerRun run = testing::play_through_advert(
        caller, [&] { return door.exit_status().has_value(); }, {"\r", " ", "x"}, 90s);
    ASSERT_EQ(run.failure, "") << door.errors();
    const auto status = door.exit_status();
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << door.errors();

    const std::string& received = caller.received();
    const std::set<int> sgr = display::testing::sgr_parameters(received);
    EXPECT_EQ(sgr.contains(1), c.bright_as_bold);
    EXPECT_EQ(sgr.contains(90) || sgr.contains(94) || sgr.contains(97), !c.bright_as_bold);
    EXPECT_EQ(has_palette_set(received), c.palette_changes);
    EXPECT_EQ(received.find(answered_colours_set_back()) != std::string::npos, c.palette_set_back);
    EXPECT_EQ(received.find("\x1b]104\x1b\\") != std::string::npos, c.palette_changes)
        << "the palette reset at the end";
    EXPECT_EQ(caller.picture_received(), c.picture != nullptr);
    if (c.picture) {
        EXPECT_NE(received.find(c.picture), std::string::npos);
    }
    // A caller that answers nothing is asked no more than BBS terminals answer.
    if (c.answers == Answers::Nothing) {
        EXPECT_EQ(received.find("\x1b]4;0;?"), std::string::npos);
        EXPECT_EQ(received.find("\x1b_G"), std::string::npos);
    }
    // The closing line in light red (with blink) however the bright colour was sent.
    const auto cells = caller.screen().cells(display::cells::CellColours::Standard16);
    EXPECT_EQ(cells.at(16, 12).character, 'R');
    EXPECT_EQ(cells.at(16, 12).foreground, 12u);
    EXPECT_TRUE(caller.screen().cursor_visible());
}

INSTANTIATE_TEST_SUITE_P(Callers, DoorCaller, ::testing::ValuesIn(kDoorCallers),
                         [](const auto& test) { return std::string(test.param.name); });

// Plays the caller's terminal, sending nothing, until the door ends or `limit` has passed.
void run_until_end_within(const Connection& connection, Door& door, VtermScreen& terminal,
                          std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!door.exit_status() && std::chrono::steady_clock::now() < until)
        read_screen(connection, terminal);
}

// A caller who has gone without hanging up holds the door no longer than ADVERT_IDLE, and reads
// why on the bottom row, from which the line's end moves it one row up; a value that is no number
// of seconds stops the door before anything runs.
TEST(DoorIdle, ACallerWhoTypesNothingIsLetGoAndAWrongValueIsABadSetting) {
    struct Case {
        const char* idle;
        int exit_code;
        const char* message;
        const char* bottom_row;
    };
    const Case cases[] = {
        {"3", 1, "ANSI display: the caller typed nothing for 3 s and was let go\n",
         "No key for 3 seconds: back to the BBS."},
        {"soon", 2,
         "ADVERT_IDLE: \"soon\" is not a number of seconds (digits only; 0 for no limit)\n", ""},
    };
    for (const Case& c : cases) {
        test_support::TempDir dir;
        Connection connection = testing::socket_connection();
        Door door(connection, dir, {{"ADVERT_IDLE", c.idle}});
        VtermScreen terminal;
        run_until_end_within(connection, door, terminal, 15s);
        const auto status = door.exit_status();
        ASSERT_TRUE(status.has_value()) << c.idle << ": the door went on";
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), c.exit_code) << door.errors();
        EXPECT_EQ(door.errors(), c.message);
        for (int i = 0; i < 20; ++i)
            read_screen(connection, terminal);
        EXPECT_EQ(terminal.row_text(24).substr(0, std::string_view(c.bottom_row).size()),
                  c.bottom_row);
    }
}

// Under a BBS that speaks telnet itself the door sees no telnet, only the caller's bytes: a byte
// 255 followed by another makes the door send no telnet offer.
TEST(DoorTelnet, AByte255FromACallerStartsNoTelnet) {
    test_support::TempDir dir;
    Connection connection = testing::socket_connection();
    Door door(connection, dir);
    ASSERT_EQ(write(connection.caller_writes.get(), "\xff\x61", 2), 2);
    std::string received;
    const auto until = std::chrono::steady_clock::now() + 3s;
    char buffer[65536];
    while (std::chrono::steady_clock::now() < until) {
        pollfd in{connection.caller_reads.get(), POLLIN, 0};
        if (poll(&in, 1, 10) <= 0) continue;
        const ssize_t got = read(connection.caller_reads.get(), buffer, sizeof buffer);
        if (got <= 0) break;
        received.append(buffer, static_cast<std::size_t>(got));
    }
    ASSERT_FALSE(door.exit_status().has_value()) << door.errors();
    EXPECT_NE(received.find("\x1b[6n"), std::string::npos) << "the door's questions came";
    using namespace std::string_view_literals;
    for (const std::string_view telnet : {"\xff\xfb"sv, "\xff\xfd"sv, "\r\0"sv})
        EXPECT_EQ(received.find(telnet), std::string::npos) << "telnet in the door's output";
}

// A caller who sends far more than the door takes, as fast as the door reads: the keys beyond a
// small queue are dropped, and telnet requests from a caller who never reads the answers end the
// door as a lost link once the unsent answers reach their bound. The door's memory stays within
// 16 MiB of its start either way (it grew by 90 MiB and more when everything was kept).
struct FloodCase {
    testing::DoorFlood flood;
    bool lost_link = false;
    friend void PrintTo(const FloodCase& c, std::ostream* os) { *os << c.flood.name; }
};

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kMemoryBoundKib = 16 * 1024;

class DoorFloods : public ::testing::TestWithParam<FloodCase> {};

TEST_P(DoorFloods, KeepTheDoorsMemoryFlat) {
    const FloodCase& c = GetParam();
    const testing::DoorFloodResult result = testing::flood_door(ADVERT_BINARY, c.flood, 2s, 5s);
    ASSERT_GT(result.start_kib, 0u) << result.errors;
    EXPECT_LE(result.growth_kib(), kMemoryBoundKib)
        << "from " << result.start_kib << " KiB to " << result.peak_kib << " KiB";
    if (!c.lost_link) {
        EXPECT_EQ(result.sent, c.flood.bytes) << "the door stopped reading: " << result.errors;
        // The keys may take the advert through its screens to its normal end.
        if (result.exit_status) {
            EXPECT_TRUE(WIFEXITED(*result.exit_status) && WEXITSTATUS(*result.exit_status) == 0)
                << result.errors;
        }
        return;
    }
    ASSERT_TRUE(result.exit_status.has_value()) << "the door went on after the flood";
    ASSERT_TRUE(WIFEXITED(*result.exit_status));
    EXPECT_EQ(WEXITSTATUS(*result.exit_status), 1);
    EXPECT_EQ(result.errors,
              "ANSI display: the link went away (the caller reads nothing of what is sent)\n");
}

const std::string kTelnetRequest = "\xff\xfb\x63";  // IAC WILL 99, an option nobody offered

INSTANTIATE_TEST_SUITE_P(
    Callers, DoorFloods,
    ::testing::Values(
        FloodCase{{"Keys", "x", 64 * kMiB}}, FloodCase{{"CursorKeys", "\x1b[A", 64 * kMiB}},
        FloodCase{{"KeysToACallerWhoNeverReads", "x", 64 * kMiB, false}},
        FloodCase{{"TelnetRequestsNeverReadTelnetUnset", kTelnetRequest, 63 * kMiB, false}, true},
        FloodCase{{"TelnetRequestsNeverReadTelnetYes", kTelnetRequest, 63 * kMiB, false, "yes"},
                  true}),
    [](const auto& test) { return std::string(test.param.flood.name); });

}  // namespace
}  // namespace advert
