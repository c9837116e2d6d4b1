// The built advert as a door of a real board, which tells it about its caller in a drop file: each
// kind of drop file with each emulation on a socket and on a pseudo-terminal (an ASCII caller gets
// plain text only, with the board's contact texts; the others the ANSI door), a caller whose time
// runs out let go with a line on the screen and the node in the message, the socket a BBS passes
// as the link, and every hostile drop file refused before a byte goes to the caller.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include "caller_terminal.h"
#include "common/quoted_value.h"
#include "display/cells/character_set.h"
#include "display/terminal/plain/plain_text_screen.h"
#include "door_process.h"
#include "drop_files.h"
#include "support/planted_links.h"
#include "support/pty_program.h"
#include "support/temp_dir.h"
#include "support/unprivileged_user.h"

namespace advert {
namespace {

using namespace std::chrono_literals;
using display::cells::CharacterSet;
using display::testing::door32_sys;
using display::testing::door_sys;
using display::testing::dorinfo_def;
using testing::Connection;
using testing::Door;

constexpr std::string_view kPressAnyKey = "Press any key to Continue";
constexpr std::string_view kTimeUpLine = "Your time on the BBS is up: goodbye!";

// The door as the test's caller reaches it: the caller's end of a socket pair, or the master side
// of the door's pseudo-terminal.
class DoorRun {
  public:
    virtual ~DoorRun() = default;
    virtual int caller_fd() const = 0;
    virtual std::optional<int> exit_status() = 0;
    // Standard error, where it is not on the caller's screen.
    virtual std::string errors() const = 0;
};

class SocketDoorRun final : public DoorRun {
  public:
    SocketDoorRun(const test_support::TempDir& dir, const Door::Environment& environment,
                  const testing::DoorStart& start = {})
        : connection_(testing::socket_connection()), door_(connection_, dir, environment, start) {}
    int caller_fd() const override { return connection_.caller_reads.get(); }
    std::optional<int> exit_status() override { return door_.exit_status(); }
    std::string errors() const override { return door_.errors(); }
    Connection& connection() { return connection_; }

  private:
    Connection connection_;
    Door door_;
};

class PtyDoorRun final : public DoorRun {
  public:
    PtyDoorRun(const test_support::TempDir& dir, const Door::Environment& environment)
        : program_(ADVERT_BINARY, pty_environment(environment), dir.path().string(), 80, 25) {}
    int caller_fd() const override { return program_.master(); }
    std::optional<int> exit_status() override { return program_.wait_for_exit(0ms); }
    std::string errors() const override { return ""; }

  private:
    static std::map<std::string, std::string> pty_environment(const Door::Environment& given) {
        std::map<std::string, std::string> environment = {
            {"ADVERT_DISPLAY", "ansi"}, {"ADVERT_KEYS", ""},  {"ADVERT_SNAPSHOTS", ""},
            {"ADVERT_RECORD", ""},      {"ADVERT_IDLE", ""},  {"ADVERT_TELNET", ""},
            {"ADVERT_CHARSET", ""},     {"ADVERT_PIXELS", ""}};
        for (const auto& [name, value] : given)
            environment[name] = value;
        return environment;
    }
    test_support::PtyProgram program_;
};

enum class Link { Socket, Pty };

std::unique_ptr<DoorRun> start_door(Link link, const test_support::TempDir& dir,
                                    const Door::Environment& environment) {
    if (link == Link::Pty) return std::make_unique<PtyDoorRun>(dir, environment);
    return std::make_unique<SocketDoorRun>(dir, environment);
}

// What came from the door within 10 ms, appended.
void read_some(int fd, std::string& received) {
    pollfd in{fd, POLLIN, 0};
    if (poll(&in, 1, 10) <= 0) return;
    char buffer[65536];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
        received.append(buffer, static_cast<std::size_t>(got));
    } else {
        std::this_thread::sleep_for(10ms);  // the end of the stream
    }
}

void type(int fd, std::string_view key) {
    ASSERT_EQ(write(fd, key.data(), key.size()), static_cast<ssize_t>(key.size()));
}

std::size_t count_of(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + 1))
        ++count;
    return count;
}

// Reads until `done` holds for what came, the door ends or `limit` has passed.
bool read_until(DoorRun& run, std::string& received, const std::function<bool()>& done,
                std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done() && !run.exit_status() && std::chrono::steady_clock::now() < until)
        read_some(run.caller_fd(), received);
    while (!done() && std::chrono::steady_clock::now() < until) {
        const std::size_t before = received.size();
        read_some(run.caller_fd(), received);
        if (received.size() == before) break;
    }
    return done();
}

// An ASCII caller through the whole advert: a key for the framed screen, the contact screen and
// the graphics screen, each once its prompt has come. What came, or what did not.
struct AsciiRun {
    std::string received;
    std::string failure;
};

AsciiRun play_ascii_caller(DoorRun& run) {
    AsciiRun result;
    std::string& received = result.received;
    const struct {
        std::function<bool()> shown;
        const char* key;
        const char* screen;
    } screens[] = {
        {[&] { return count_of(received, kPressAnyKey) >= 1; }, "\r", "framed screen"},
        {[&] { return count_of(received, kPressAnyKey) >= 2; }, " ", "contact screen"},
        {[&] {
             return received.find(display::terminal::plain::kGraphicsLine) != std::string::npos;
         },
         "x", "graphics screen"},
    };
    for (const auto& screen : screens) {
        if (!read_until(run, received, screen.shown, 40s)) {
            result.failure = std::string("no ") + screen.screen;
            return result;
        }
        type(run.caller_fd(), screen.key);
    }
    if (!read_until(
            run, received, [&] { return run.exit_status().has_value(); }, 40s))
        result.failure = "the door went on after the last key";
    return result;
}

// The first byte that plain text holds no place for, described; empty when there is none.
std::string plain_text_fault(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const bool line_end = (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ||
                              (c == '\n' && i > 0 && bytes[i - 1] == '\r');
        if (!line_end && (c < 32 || c > 126))
            return "byte " + std::to_string(c) + " at " + std::to_string(i);
    }
    return "";
}

struct CallerCase {
    const char* name;
    const char* file_name;
    std::string drop_file;
    bool ascii;
    Link link;
    friend void PrintTo(const CallerCase& c, std::ostream* os) { *os << c.name; }
};

const CallerCase kCallerCases[] = {
    {"Door32AsciiSocket", "DOOR32.SYS", door32_sys({{1, "0"}, {10, "0"}}), true, Link::Socket},
    {"Door32AnsiSocketLf", "door32.sys", door32_sys({{1, "0"}}, "\n"), false, Link::Socket},
    {"DoorSysAsciiSocketLf", "DOOR.SYS", door_sys({{20, "NG"}}, "\n"), true, Link::Socket},
    {"DoorSysAnsiSocket", "DOOR.SYS", door_sys(), false, Link::Socket},
    {"DorInfoAsciiSocket", "DORINFO1.DEF", dorinfo_def({{10, "0"}}), true, Link::Socket},
    {"DorInfoAnsiSocket", "dorinfo1.def", dorinfo_def(), false, Link::Socket},
    {"Door32AsciiPty", "DOOR32.SYS", door32_sys({{1, "0"}, {10, "0"}}, "\n"), true, Link::Pty},
    {"DoorSysAnsiPty", "DOOR.SYS", door_sys({{20, "GR"}}), false, Link::Pty},
    {"DorInfoAsciiPty", "DORINFO1.DEF", dorinfo_def({{10, "0"}}, "\n"), true, Link::Pty},
};

class DropFileCaller : public ::testing::TestWithParam<CallerCase> {};

TEST_P(DropFileCaller, GetsTheAdvertInTheEmulationTheDropFileSays) {
    const CallerCase& c = GetParam();
    test_support::TempDir dir;
    const std::string path = dir.write(c.file_name, c.drop_file);
    const auto run = start_door(c.link, dir, {{"ADVERT_DROPFILE", path}});
    if (c.ascii) {
        const AsciiRun played = play_ascii_caller(*run);
        ASSERT_EQ(played.failure, "") << run->errors() << played.received;
        const std::string& received = played.received;
        EXPECT_EQ(plain_text_fault(received), "");
        EXPECT_EQ(received.find('\x1b'), std::string::npos);
        for (const std::string_view text :
             {" 80486 Detected\r\n", " Hi Folks!!!!!!\r\n", "C A L L  N O W !",
              "+ 4 4  0 1 6 3 2  9 6 0 1 2 3", " Fido 2:250/999 RANet 88:4401/999\r\n",
              " RING NOW - 01632 960123 : The Quillmoor BBS\r\n"})
            EXPECT_NE(received.find(text), std::string::npos) << text;
        EXPECT_EQ(count_of(received, "RING NOW - 01632 960123"), 2u)
            << "on the contact screen and as the closing line";
        EXPECT_TRUE(received.ends_with(" RING NOW - 01632 960123 : The Quillmoor BBS\r\n"));
    } else {
        testing::CallerTerminal caller(run->caller_fd(), CharacterSet::Cp437, 0,
                                       testing::CallerTerminal::Answers::CursorPositionsOnly);
        const testing::CallerRun played = testing::play_through_advert(
            caller, [&] { return run->exit_status().has_value(); }, {"\r", " ", "x"}, 90s);
        ASSERT_EQ(played.failure, "") << run->errors();
        EXPECT_NE(caller.received().find("\x1b["), std::string::npos);
        EXPECT_TRUE(testing::shows_closing_line(caller.screen()));
    }
    const auto status = run->exit_status();
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0) << run->errors();
    EXPECT_EQ(run->errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, DropFileCaller, ::testing::ValuesIn(kCallerCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A screen's text at `column` (from 1) as an ASCII caller's line.
std::string plain_line(int column, std::string_view text) {
    return std::string(static_cast<std::size_t>(column - 1), ' ') + std::string(text) + "\r\n";
}

// An ASCII caller's whole stream, on the virtual clock with the keys of `keys` (ADVERT_KEYS).
std::string ascii_stream_with_keys(const std::string& keys) {
    test_support::TempDir dir;
    const std::string path = dir.write("DOOR32.SYS", door32_sys({{1, "0"}, {10, "0"}}));
    Connection connection = testing::socket_connection();
    Door door(connection, dir, {{"ADVERT_DROPFILE", path}, {"ADVERT_KEYS", keys}});
    std::string received;
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (!door.exit_status() && std::chrono::steady_clock::now() < until)
        read_some(connection.caller_reads.get(), received);
    for (int i = 0; i < 10; ++i)
        read_some(connection.caller_reads.get(), received);
    const auto status = door.exit_status();
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << door.errors();
    return received;
}

// A repeatable run on the virtual clock, a key for each screen: the ASCII caller's whole stream,
// byte for byte. The screens follow each other after an empty line; the graphics screen is one
// line.
TEST(DropFileAsciiCaller, GetsEachScreensTextsAsLinesInTheirColumns) {
    const std::string received = ascii_stream_with_keys("8000:enter,20000:enter,40000:enter");
    const std::string ring_now = " RING NOW - 01632 960123 : The Quillmoor BBS";
    // The framed screen's picture in ASCII look-alikes, to column 79; of the rows of the window,
    // those that the streaming characters reach before they settle are left out.
    const std::string shading =
        "..............::::::::::::::::####################::::::::::::::::.............\r\n";
    const std::string box_edge =
        "..###########################################################################..\r\n";
    const std::string framed_screen =
        shading + shading + shading + box_edge +
        "..# +--------------[  T H E   Q U I L L M O O R   B B S !  ]--------------+ #..\r\n"
        "..# | :                                                                 # | #..\r\n"
        "..# | .                                                                 # | #..\r\n"
        "..: | .                                                                 # | #..\r\n"
        "... | :                         C A L L  N O W !                        # | #..\r\n"
        "... | #                  + 4 4  0 1 6 3 2  9 6 0 1 2 3                  # | #..\r\n"
        "..: | ################################################################### | #..\r\n"
        "..# +---------------------------------------------------------------------+ #..\r\n" +
        box_edge + shading + shading;
    const std::string expected =
        plain_line(1, " 80486 Detected") + plain_line(1, " Hi Folks!!!!!!") + "\r\n" +
        framed_screen + plain_line(28, "Press any key to Continue") + "\r\n" +
        plain_line(15, ring_now) + plain_line(20, " Fido 2:250/999 RANet 88:4401/999") +
        plain_line(25, "Press any key to Continue") + "\r\n" +
        plain_line(1, display::terminal::plain::kGraphicsLine) + "\r\n" + plain_line(15, ring_now);
    EXPECT_EQ(received, expected);
}

// A key typed ahead ends a banner screen after one pass, which leaves a letter of the banner
// standing: the contact screen then waits, still, before it fades. That letter is no line.
TEST(DropFileAsciiCaller, GetsNoLetterOfABannerStoppedByAKeyTypedAhead) {
    const std::string contact_screen =
        "\r\n" + plain_line(15, " RING NOW - 01632 960123 : The Quillmoor BBS") +
        plain_line(20, " Fido 2:250/999 RANet 88:4401/999") +
        plain_line(25, "Press any key to Continue") + "\r\n";
    // Typed during the greeting (before the framed screen), and during the fade before the
    // contact screen.
    for (const char* keys :
         {"1000:enter,20000:enter,40000:enter", "8000:enter,9000:enter,40000:enter"}) {
        const std::string received = ascii_stream_with_keys(keys);
        const std::size_t prompt = received.find(std::string(kPressAnyKey) + "\r\n");
        const std::size_t graphics = received.find(display::terminal::plain::kGraphicsLine);
        ASSERT_NE(prompt, std::string::npos) << keys << "\n" << received;
        ASSERT_NE(graphics, std::string::npos) << keys << "\n" << received;
        const std::size_t after_prompt = prompt + kPressAnyKey.size() + 2;
        EXPECT_EQ(received.substr(after_prompt, graphics - after_prompt), contact_screen) << keys;
    }
}

// A recording is of the ANSI door's screens: an ASCII caller's door refuses to make one.
TEST(DropFileAsciiCaller, MakesNoRecordingAndSaysSoBeforeAnyByte) {
    test_support::TempDir dir;
    const std::string path = dir.write("DOOR.SYS", door_sys({{20, "NG"}}));
    SocketDoorRun run(dir, {{"ADVERT_DROPFILE", path},
                            {"ADVERT_KEYS", "8000:enter"},
                            {"ADVERT_RECORD", dir.file("run.cast")}});
    std::string received;
    read_until(
        run, received, [&] { return run.exit_status().has_value(); }, 10s);
    const auto status = run.exit_status();
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 2);
    EXPECT_EQ(run.errors(),
              "node 7: ASCII display: an ASCII caller's door makes no recording and "
              "no snapshots (ADVERT_RECORD, ADVERT_SNAPSHOTS)\n");
    EXPECT_EQ(received, "");
    EXPECT_FALSE(dir.exists("run.cast"));
}

// One minute left: the caller who sits on a screen is let go after it, reads why, and the
// board's log names the node.
struct TimeUpCase {
    const char* name;
    const char* file_name;
    std::string drop_file;
    Link link;
    const char* message;
    friend void PrintTo(const TimeUpCase& c, std::ostream* os) { *os << c.name; }
};

const TimeUpCase kTimeUpCases[] = {
    {"AnsiCallerOnASocket", "DOOR32.SYS", door32_sys({{9, "1"}, {11, "3"}}), Link::Socket,
     "node 3: ANSI display: the caller's time on the BBS was up and the caller was let go\n"},
    {"AsciiCallerOnAPty", "DOOR.SYS", door_sys({{4, "5"}, {18, "60"}, {19, "1"}, {20, "NG"}}),
     Link::Pty,
     "node 5: ASCII display: the caller's time on the BBS was up and the caller was let go\r\n"},
};

class DropFileTimeUp : public ::testing::TestWithParam<TimeUpCase> {};

TEST_P(DropFileTimeUp, EndsTheDoorWithALineOnTheScreen) {
    const TimeUpCase& c = GetParam();
    test_support::TempDir dir;
    const std::string path = dir.write(c.file_name, c.drop_file);
    const auto started = std::chrono::steady_clock::now();
    const auto run = start_door(c.link, dir, {{"ADVERT_DROPFILE", path}});
    testing::CallerTerminal caller(run->caller_fd(), CharacterSet::Cp437, 0,
                                   testing::CallerTerminal::Answers::CursorPositionsOnly);
    while (!run->exit_status() && std::chrono::steady_clock::now() - started < 90s)
        caller.step();
    const auto took = std::chrono::steady_clock::now() - started;
    for (int i = 0; i < 20; ++i)
        caller.step();
    const auto status = run->exit_status();
    ASSERT_TRUE(status && WIFEXITED(*status)) << "the door went on";
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_GE(took, 60s);
    EXPECT_LE(took, 66s);
    if (c.link == Link::Socket) {
        EXPECT_EQ(run->errors(), c.message);
        // The bottom row, moved up one by the line's end.
        EXPECT_EQ(caller.screen().row_text(24).substr(0, kTimeUpLine.size()), kTimeUpLine);
        EXPECT_TRUE(caller.screen().cursor_visible());
    } else {
        // The message follows on the terminal once the door has given it back.
        EXPECT_TRUE(
            caller.received().ends_with("\r\n" + std::string(kTimeUpLine) + "\r\n" + c.message))
            << caller.received().substr(caller.received().size() - 200);
        const std::string_view screen(caller.received());
        EXPECT_EQ(plain_text_fault(screen), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Links, DropFileTimeUp, ::testing::ValuesIn(kTimeUpCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A BBS that passes its socket names it in DOOR32.SYS (comm type 2): that handle, where it is a
// socket open in the door's process, is the link; anything else leaves the standard streams.
TEST(DropFileLink, IsThePassedSocketOnlyWhereTheHandleIsOne) {
    struct Case {
        const char* name;
        const char* handle;
        bool passed;  // the door's end open under the handle, the standard streams /dev/null
    };
    const Case cases[] = {
        {"PassedSocket", "7", true},
        {"HandleNotOpen", "9", false},
        {"HandleOfAFile", "2", false},  // standard error, a file here
    };
    for (const Case& c : cases) {
        test_support::TempDir dir;
        const std::string path =
            dir.write("DOOR32.SYS", door32_sys({{1, "2"}, {2, c.handle}, {10, "0"}, {11, "4"}}));
        testing::DoorStart start;
        if (c.passed) {
            start.on_standard_streams = false;
            start.passed_handle = 7;
        }
        SocketDoorRun run(dir, {{"ADVERT_DROPFILE", path}}, start);
        std::string received;
        EXPECT_TRUE(read_until(
            run, received,
            [&] { return received.find(" Hi Folks!!!!!!\r\n") != std::string::npos; }, 10s))
            << c.name << ": " << run.errors();
        run.connection().end_door_input();
        read_until(
            run, received, [&] { return run.exit_status().has_value(); }, 5s);
        const auto status = run.exit_status();
        ASSERT_TRUE(status && WIFEXITED(*status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(*status), 1) << c.name;
        EXPECT_EQ(run.errors(), "node 4: ASCII display: the link went away (its input ended)\n")
            << c.name;
    }
}

// A drop file that is no drop file the BBS wrote stops the door with one line before a byte goes
// to the caller.
struct HostileCase {
    const char* name;
    // Makes the file in `dir` and gives its path.
    std::function<std::string(const test_support::TempDir& dir)> make;
    // The line after "ADVERT_DROPFILE: ", given the path quoted.
    std::function<std::string(const std::string& quoted_path)> message;
    bool as_ordinary_user = false;
    friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
};

const HostileCase kHostileCases[] = {
    {"Missing", [](const auto& dir) { return dir.file("DOOR32.SYS"); },
     [](const auto& path) { return "cannot read " + path + " (No such file or directory)"; }},
    {"Unreadable",
     [](const auto& dir) {
         const std::string path = dir.write("DOOR32.SYS", door32_sys());
         dir.set_mode("DOOR32.SYS", 0);
         return path;
     },
     [](const auto& path) { return "cannot read " + path + " (Permission denied)"; }, true},
    {"Fifo",
     [](const auto& dir) {
         const std::string path = dir.file("DOOR32.SYS");
         EXPECT_EQ(mkfifo(path.c_str(), 0666), 0);
         return path;
     },
     [](const auto& path) { return path + " is not a regular file"; }},
    {"Device",
     [](const auto& dir) {
         const std::string path = dir.file("DOOR.SYS");
         std::filesystem::create_symlink("/dev/zero", path);
         return path;
     },
     [](const auto& path) { return path + " is not a regular file"; }},
    {"Directory",
     [](const auto& dir) {
         const std::string path = dir.file("DORINFO1.DEF");
         std::filesystem::create_directory(path);
         return path;
     },
     [](const auto& path) { return path + " is not a regular file"; }},
    {"TooFewLines",
     [](const auto& dir) {
         return dir.write("DOOR.SYS", display::testing::drop_file_lines(31, {}, {}));
     },
     [](const auto& path) { return path + " has 31 lines, where a DOOR.SYS has 52"; }},
    {"AFieldNotWhatItsLineHolds",
     [](const auto& dir) {
         return dir.write("DOOR32.SYS", door32_sys({{10, "ANSI"}}));
     },
     [](const auto& path) { return path + " line 10 (emulation) is \"ANSI\", not a number"; }},
    {"LargerThan64KiB",
     [](const auto& dir) {
         return dir.write("DOOR32.SYS", door32_sys() + std::string(64 * 1024, 'x'));
     },
     [](const auto& path) { return path + " is larger than 64 KiB, which no drop file is"; }},
    {"NotNamedAsADropFile", [](const auto& dir) { return dir.write("door32.txt", door32_sys()); },
     [](const auto& path) {
         return path +
                " is named as no drop file (DOOR32.SYS, DOOR.SYS or DORINFO1.DEF, in any "
                "case)";
     }},
};

// The door ended with exit code 2 and `message` as its one line, and sent the caller nothing.
void expect_stopped_before_any_byte(SocketDoorRun& run, const std::string& message) {
    std::string received;
    read_until(
        run, received, [&] { return run.exit_status().has_value(); }, 10s);
    read_until(
        run, received, [] { return false; }, 1s);
    const auto status = run.exit_status();
    ASSERT_TRUE(status && WIFEXITED(*status)) << "the door went on";
    EXPECT_EQ(WEXITSTATUS(*status), 2);
    EXPECT_EQ(run.errors(), message + "\n");
    EXPECT_EQ(received, "");
}

class HostileDropFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileDropFile, StopsTheDoorBeforeAnyByteGoesToTheCaller) {
    const HostileCase& c = GetParam();
    if (c.as_ordinary_user && !test_support::ordinary_user_run(ADVERT_BINARY))
        GTEST_SKIP() << "an ordinary user cannot run programs here";
    test_support::TempDir dir(c.as_ordinary_user ? test_support::OthersMay::Enter
                                                 : test_support::OthersMay::Nothing);
    const std::string path = c.make(dir);
    SocketDoorRun run(dir, {{"ADVERT_DROPFILE", path}}, {.as_ordinary_user = c.as_ordinary_user});
    expect_stopped_before_any_byte(run, "ADVERT_DROPFILE: " + c.message(bbs::quoted_value(path)));
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileDropFile, ::testing::ValuesIn(kHostileCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A link planted by another user in a directory that anyone may write in is not followed to the
// drop file it names, even for a door run as root.
TEST(HostileDropFile, PlantedAsALinkInASharedDirectoryIsRefused) {
    if (const auto why = test_support::why_no_links_can_be_planted()) GTEST_SKIP() << *why;
    test_support::TempDir dir(test_support::OthersMay::Enter);
    dir.write("DOOR32.SYS", door32_sys());
    const std::filesystem::path shared = dir.path() / "shared";
    test_support::make_shared_directory(shared);
    const std::string link = (shared / "DOOR32.SYS").string();
    ASSERT_TRUE(test_support::plant_link_as_nobody(dir.file("DOOR32.SYS"), link));
    SocketDoorRun run(dir, {{"ADVERT_DROPFILE", link}});
    expect_stopped_before_any_byte(
        run, "ADVERT_DROPFILE: cannot read " + bbs::quoted_value(link) + " (Permission denied)");
}

}  // namespace
}  // namespace advert
