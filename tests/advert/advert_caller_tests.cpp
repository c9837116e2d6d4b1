// The advert as a door for today's callers, end to end with real programs: a plain telnet client
// that reaches the advert served by socat, a UTF-8 caller and a code page 437 caller whose
// terminal (libvterm) answers the door's questions itself, and slow callers behind the relays a
// BBS or socat puts between the door and the caller's socket. Everything stays on 127.0.0.1.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "caller_terminal.h"
#include "support/loopback.h"
#include "support/pty_program.h"
#include "support/spawned_program.h"
#include "support/temp_dir.h"

namespace advert {
namespace {

using namespace std::chrono_literals;
using display::cells::CharacterSet;
using testing::CallerRun;
using testing::CallerTerminal;

// The advert as socat runs it, in the directory of the test; `ended` appears when it has ended.
std::string door_script(const test_support::TempDir& dir) {
    const std::string script =
        dir.write("door.sh", "#!/bin/sh\n'" ADVERT_BINARY "'\ntouch '" + dir.file("ended") + "'\n");
    chmod(script.c_str(), 0755);
    return script;
}

std::map<std::string, std::string> door_environment(std::map<std::string, std::string> more) {
    for (const char* name :
         {"ADVERT_DISPLAY", "ADVERT_KEYS", "ADVERT_SNAPSHOTS", "ADVERT_CHARSET", "ADVERT_TELNET"})
        more.try_emplace(name, "");
    more.try_emplace("TERM", "ansi");
    return more;
}

std::string socat_listen(int port, bool fork) {
    return "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr" +
           (fork ? ",fork" : "");
}

// The frame's top row: the image's shading, as code page 437 codes.
const std::string kShading = std::string(14, '\xB0') + std::string(16, '\xB1') +
                             std::string(20, '\xB2') + std::string(16, '\xB1') +
                             std::string(14, '\xB0');

bool is_utf8(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80    ? 1
                                   : lead >= 0xF0 ? 4
                                   : lead >= 0xE0 ? 3
                                   : lead >= 0xC2 ? 2
                                                  : 0;
        if (length == 0 || i + length > bytes.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

// The advert served by socat on a loopback port as the telnet end, and inetutils telnet calling it
// from a terminal of its own of the size given.
struct TelnetCall {
    TelnetCall(const test_support::TempDir& dir, int columns, int rows)
        : port(test_support::free_loopback_port()),
          socat({"socat", socat_listen(port, false), "EXEC:" + door_script(dir)},
                door_environment({{"ADVERT_TELNET", "yes"}}), dir.file("socat.log")),
          listening(test_support::wait_for_listener(port, 5s)),
          telnet(client_script(dir, port), {{"TERM", "xterm"}}, dir.path().string(), columns,
                 rows) {}

    static std::string client_script(const test_support::TempDir& dir, int port) {
        const std::string client = dir.write(
            "telnet.sh", "#!/bin/sh\nexec telnet 127.0.0.1 " + std::to_string(port) + "\n");
        chmod(client.c_str(), 0755);
        return client;
    }

    int port;
    test_support::SpawnedProgram socat;
    bool listening;
    test_support::PtyProgram telnet;
};

// inetutils telnet starts in line mode: only the door's offer lets Esc, Space and Enter through as
// they are pressed. The client runs on a terminal of its own, which answers the door's questions.
TEST(TelnetCaller, APlainTelnetClientPressesEscSpaceAndEnterAndEachEndsAScreen) {
    test_support::TempDir dir;
    TelnetCall call(dir, 80, 25);
    ASSERT_TRUE(call.listening) << dir.read("socat.log");
    auto& telnet = call.telnet;
    CallerTerminal caller(telnet.master(), CharacterSet::Utf8, 0, CallerTerminal::Answers::All);
    const CallerRun run = play_through_advert(
        caller, [&] { return std::filesystem::exists(dir.file("ended")); }, {"\x1b", " ", "\r"},
        60s);
    EXPECT_EQ(run.failure, "") << dir.read("socat.log");
    // The client's own echo is off: no key was shown on the caller's screen.
    EXPECT_EQ(caller.screen().row_text(1).find_first_not_of(' '), std::string::npos);
    EXPECT_TRUE(telnet.wait_for_exit(5s).has_value()) << "the client ends with the connection";
}

// The door's socket has no size: the client's NAWS report gives it, and a 60 x 20 window gets the
// top-left of the screen, each row cut at column 60 rather than wrapped onto the next. Before the
// greeting the caller is told why.
TEST(TelnetCaller, ASmallWindowGetsWhatFitsByItsNawsSize) {
    test_support::TempDir dir;
    TelnetCall call(dir, 60, 20);
    ASSERT_TRUE(call.listening) << dir.read("socat.log");
    auto& telnet = call.telnet;
    CallerTerminal caller(telnet.master(), CharacterSet::Utf8, 0, CallerTerminal::Answers::All, 60,
                          20);
    const std::string top = kShading.substr(0, 60);
    const auto until = std::chrono::steady_clock::now() + 20s;
    auto& screen = caller.screen();
    bool told = false;
    bool told_before_greeting = false;
    while ((screen.row_text(1) != top || screen.row_text(20).substr(0, 3) != "\xB0\xB0\xDB") &&
           std::chrono::steady_clock::now() < until) {
        caller.step();
        const std::string line = screen.row_text(1) + screen.row_text(2);
        if (line.find("The advert is drawn for 80 x 25; this screen has only 60 x 20.") !=
            std::string::npos) {
            told = true;
            told_before_greeting = caller.received().find("Hi Folks") == std::string::npos;
        }
    }
    EXPECT_TRUE(told);
    EXPECT_TRUE(told_before_greeting);
    EXPECT_EQ(screen.row_text(1), top);
    EXPECT_EQ(screen.row_text(2), top);
    EXPECT_EQ(screen.row_text(20).substr(0, 3), "\xB0\xB0\xDB");
}

// A door run on a pseudo-terminal, the caller's terminal on its other side.
struct PtyCaller {
    PtyCaller(const test_support::TempDir& dir, CharacterSet characters,
              std::map<std::string, std::string> environment)
        : door(ADVERT_BINARY, door_environment(std::move(environment)), dir.path().string(), 80,
               25),
          caller(door.master(), characters, 0, CallerTerminal::Answers::All) {}
    CallerRun play() {
        return play_through_advert(
            caller, [this] { return door.wait_for_exit(0ms).has_value(); }, {"\r", " ", "x"}, 60s);
    }
    test_support::PtyProgram door;
    CallerTerminal caller;
};

// libvterm is a UTF-8 terminal: the test character moves its cursor one column, and the door
// then sends UTF-8; read as code page 437, the same stream would leave other shapes.
TEST(Utf8Caller, GetsTheFramedScreenInUtf8) {
    test_support::TempDir dir;
    PtyCaller utf8(dir, CharacterSet::Utf8, {{"ADVERT_DISPLAY", "ansi"}});
    const CallerRun run = utf8.play();
    EXPECT_EQ(run.failure, "");
    const std::string& received = utf8.caller.received();
    EXPECT_TRUE(is_utf8(received));
    EXPECT_NE(received.find("\xe2\x96\x91"), std::string::npos) << "the light shade in UTF-8";
    EXPECT_EQ(run.framed_top_row, kShading);
}

TEST(Cp437Caller, StillGetsCodePage437) {
    test_support::TempDir dir;
    PtyCaller cp437(dir, CharacterSet::Cp437, {{"ADVERT_DISPLAY", "ansi"}});
    const CallerRun run = cp437.play();
    EXPECT_EQ(run.failure, "");
    const std::string& received = cp437.caller.received();
    EXPECT_EQ(received.find("\xe2\x96"), std::string::npos) << "no UTF-8 shade";
    EXPECT_NE(received.find(std::string(14, '\xB0')), std::string::npos);
    EXPECT_EQ(run.framed_top_row, kShading);
}

// The caller reads 3,600 bytes a second and answers cursor position requests only. The relays
// hold whatever the door writes where the door cannot see it: only the caller's answers pace it.
void expect_a_slow_caller_keeps_up(const CallerRun& run) {
    EXPECT_EQ(run.failure, "");
    EXPECT_GE(run.catch_up_s, 0);
    EXPECT_LE(run.catch_up_s, 2.0) << "the final screen within 2 s of the advert's end";
}

TEST(SlowCaller, BehindABbsRelayOfAPseudoTerminalToASocket) {
    test_support::TempDir dir;
    test_support::PtyProgram door(ADVERT_BINARY, door_environment({{"ADVERT_DISPLAY", "ansi"}}),
                                  dir.path().string(), 80, 25);
    const test_support::LoopbackPair link = test_support::loopback_pair();
    test_support::Relay relay(door.master(), link.server);
    CallerTerminal caller(link.client, CharacterSet::Cp437, 3600,
                          CallerTerminal::Answers::CursorPositionsOnly);
    expect_a_slow_caller_keeps_up(play_through_advert(
        caller, [&] { return door.wait_for_exit(0ms).has_value(); }, {"\r", " ", "x"}, 90s));
    close(link.client);
    close(link.server);
}

TEST(SlowCaller, BehindSocatWithFork) {
    test_support::TempDir dir;
    const int port = test_support::free_loopback_port();
    test_support::SpawnedProgram socat(
        {"socat", socat_listen(port, true), "EXEC:" + door_script(dir)}, door_environment({}),
        dir.file("socat.log"));
    ASSERT_TRUE(test_support::wait_for_listener(port, 5s)) << dir.read("socat.log");
    const int fd = test_support::connect_loopback(port, 5s);
    ASSERT_GE(fd, 0);
    CallerTerminal caller(fd, CharacterSet::Cp437, 3600,
                          CallerTerminal::Answers::CursorPositionsOnly);
    expect_a_slow_caller_keeps_up(play_through_advert(
        caller, [&] { return std::filesystem::exists(dir.file("ended")); }, {"\r", " ", "x"}, 90s));
    close(fd);
}

}  // namespace
}  // namespace advert
