// Whole runs of the built advert on the terminal displays. Scripted runs on the virtual clock write
// T.vga and T.out at chosen retraces: the bytes of T.out, fed into a real terminal emulator, must
// leave the screen that T.vga holds. Live runs on a pseudo-terminal, in tmux and on a slow link
// show the display as a person and a caller meet it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "display/cells/cell_screen.h"
#include "display/cells/cell_screen_builder.h"
#include "display/cells/cp437_characters.h"
#include "display/cells/rom_glyphs.h"
#include "display/pictures/snapshot.h"
#include "display/terminal/output/terminal_features.h"
#include "pc/vga_rom.h"
#include "pc/vga_timing.h"
#include "support/pty_program.h"
#include "support/temp_dir.h"
#include "vterm_screen.h"

namespace advert {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using display::cells::CellColours;
using display::cells::CellScreen;
using display::cells::CharacterSet;
using display::pictures::Snapshot;
using display::testing::VtermScreen;

constexpr std::uint64_t kNsPerMs = 1'000'000;

// The retrace at which a snapshot asked for at ms is taken: the first at or after it.
std::uint64_t frame_of_snapshot(std::uint64_t ms) {
    std::uint64_t frame = pc::vga_timing::frame_at(ms * kNsPerMs);
    if (pc::vga_timing::retrace_start_ns(frame) < ms * kNsPerMs) ++frame;
    return frame;
}

const pc::VgaRom& vga_rom() {
    static const pc::VgaRom rom = [] {
        auto load = pc::load_vga_rom(std::string(pc::kDefaultVgaRomPath));
        if (!load.ok()) throw std::runtime_error(load.error().text);
        return std::move(*load);
    }();
    return rom;
}

// What the PC showed at a snapshot, as a terminal of the given colours shows it. The attribute
// controller's mapping is the text mode's standard one, which the advert never changes; blinking
// follows the retrace count.
CellScreen expected_cells(const Snapshot& snapshot, std::uint64_t frame, CellColours colours,
                          bool blink_on, CharacterSet characters) {
    pc::VisibleState state;
    state.mode = snapshot.mode;
    state.cursor_column = snapshot.cursor_column;
    state.cursor_row = snapshot.cursor_row;
    state.dac = snapshot.dac;
    state.text_colour_to_dac = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    state.frame = frame;
    state.blink_on = blink_on;
    if (snapshot.mode == pc::VideoMode::Text80x25) {
        std::copy(snapshot.memory.begin(), snapshot.memory.end(), state.text.begin());
    } else {
        std::copy(snapshot.memory.begin(), snapshot.memory.end(), state.graphics.begin());
    }
    display::cells::CellScreenBuilder builder(display::cells::font_8x8_of(vga_rom()),
                                              {colours, false});
    CellScreen screen;
    builder.build(state, screen);
    // A code page 437 terminal is sent look-alikes for the codes it would take as controls.
    for (display::cells::Cell& cell : screen.cells)
        cell.character = display::cells::shown_code(characters, cell.character);
    return screen;
}

// The cells that differ, as "column,row" words: a short message for a failed comparison.
std::string differing_cells(const CellScreen& shown, const CellScreen& expected) {
    std::ostringstream differing;
    int count = 0;
    for (int row = 1; row <= pc::kTextRows; ++row) {
        for (int column = 1; column <= pc::kTextColumns; ++column) {
            const auto a = display::cells::normalised(shown.at(column, row));
            const auto b = display::cells::normalised(expected.at(column, row));
            if (a == b) continue;
            if (++count <= 8) {
                differing << column << ',' << row << " (" << int(a.character) << '/' << std::hex
                          << a.foreground << '/' << a.background << " want " << std::dec
                          << int(b.character) << '/' << std::hex << b.foreground << '/'
                          << b.background << std::dec << ") ";
            }
        }
    }
    if (count > 8) differing << "and " << count - 8 << " more";
    return differing.str();
}

struct ScriptedRun {
    int exit_code = -1;
    std::string standard_error;
    std::string output;  // everything written to standard output
    fs::path dir;
};

ScriptedRun run_scripted(const test_support::TempDir& dir, const std::string& display,
                         const std::string& keys, const std::vector<std::uint64_t>& snapshot_ms,
                         const std::string& charset = "") {
    std::string snapshots;
    for (const std::uint64_t ms : snapshot_ms) {
        if (!snapshots.empty()) snapshots += ',';
        snapshots += std::to_string(ms);
    }
    const std::string command = "cd '" + dir.path().string() + "' && ADVERT_CHARSET=" + charset +
                                " ADVERT_DISPLAY=" + display + " ADVERT_KEYS='" + keys +
                                "' ADVERT_SNAPSHOTS='" + snapshots +
                                "' '" ADVERT_BINARY "' >stdout.bin 2>stderr.txt </dev/null";
    const int status = std::system(command.c_str());
    ScriptedRun run;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.standard_error = dir.read("stderr.txt");
    run.output = dir.read("stdout.bin");
    run.dir = dir.path();
    return run;
}

struct DisplayMode {
    const char* name;
    CharacterSet characters;
    CellColours colours;
    const char* charset = "";  // ADVERT_CHARSET
};

class ScriptedTerminalRun : public ::testing::TestWithParam<DisplayMode> {};

// Keys end the framed screen at 8 s, the contact screen at 16 s and the scroller at 31 s. The
// snapshots: the greeting, the greeting's fade out, the framed screen's first frames (the window
// fills and starts to scroll) and later ones, the framed screen fading out, the contact screen, the
// scroller, its closing fade, and the end.
constexpr std::uint64_t kSnapshotsMs[] = {
    1000, 2500,  3000,  3900,  3915,  3929,  3943,  3957,  4300,  4314,  4328,  6000,  7000,
    9500, 10900, 12000, 14000, 14500, 15000, 26000, 27000, 29000, 29500, 31500, 33000, 36000};

TEST_P(ScriptedTerminalRun, TheEmulatedTerminalShowsWhatThePcShowedAtEveryMoment) {
    const DisplayMode mode = GetParam();
    test_support::TempDir dir;
    const std::vector<std::uint64_t> snapshots(std::begin(kSnapshotsMs), std::end(kSnapshotsMs));
    const ScriptedRun run =
        run_scripted(dir, mode.name, "8000:enter,16000:space,31000:x", snapshots, mode.charset);
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_EQ(run.standard_error, "");
    int checked = 0;
    for (const std::uint64_t ms : snapshots) {
        SCOPED_TRACE(ms);
        const auto snapshot =
            display::pictures::read_snapshot(run.dir / (std::to_string(ms) + ".vga"));
        ASSERT_TRUE(snapshot.has_value());
        const std::string out = dir.read(std::to_string(ms) + ".out");
        VtermScreen terminal;
        terminal.feed(out, mode.characters);
        const std::uint64_t frame = frame_of_snapshot(ms);
        const bool blink_on = (frame / 16) % 2 == 0;
        const CellScreen shown = terminal.cells(mode.colours);
        EXPECT_EQ(differing_cells(shown, expected_cells(*snapshot, frame, mode.colours, blink_on,
                                                        mode.characters)),
                  "");
        if (snapshot->mode == pc::VideoMode::Text80x25) {
            EXPECT_EQ(terminal.cursor_visible(), blink_on);
            if (blink_on) {
                EXPECT_EQ(terminal.cursor_column(), snapshot->cursor_column);
                EXPECT_EQ(terminal.cursor_row(), snapshot->cursor_row);
            }
        }
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(std::size(kSnapshotsMs)));

    // The whole output leaves the last screen: the closing line on row 12, the cursor below it.
    const auto end = display::pictures::read_snapshot(run.dir / "end.vga");
    ASSERT_TRUE(end.has_value());
    VtermScreen terminal;
    terminal.feed(run.output, mode.characters);
    EXPECT_EQ(differing_cells(terminal.cells(mode.colours),
                              expected_cells(*end, 0, mode.colours, true, mode.characters)),
              "");
    EXPECT_EQ(terminal.row_text(12).substr(14, 44), " RING NOW - 01632 960123 : The Quillmoor BBS");
    EXPECT_TRUE(terminal.cursor_visible());
    EXPECT_EQ(terminal.cursor_row(), 13);
    EXPECT_EQ(terminal.cursor_column(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ScriptedTerminalRun,
    ::testing::Values(DisplayMode{"terminal", CharacterSet::Utf8, CellColours::Rgb24},
                      DisplayMode{"ansi", CharacterSet::Cp437, CellColours::Standard16},
                      DisplayMode{"ansi", CharacterSet::Utf8, CellColours::Standard16, "utf-8"}),
    [](const auto& test) {
        return std::string(test.param.name) + (*test.param.charset != 0 ? "_utf8" : "");
    });

TEST(ScriptedAnsiRun, SendsNoControlCharacterButItsOwnSequences) {
    test_support::TempDir dir;
    const ScriptedRun run = run_scripted(dir, "ansi", "8000:enter,16000:space,31000:x", {});
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    for (const char c : run.output) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0x1B || byte == '\r') continue;
        ASSERT_TRUE(byte >= 32 && byte != 127) << "byte " << int(byte);
    }
}

// --- Live runs on the real clock.

// A terminal the test plays: the advert on a pseudo-terminal, its output fed into an emulated
// terminal whose answers go back to the advert, read at most `bytes_per_second` (0: at once).
class LiveTerminal {
  public:
    LiveTerminal(std::map<std::string, std::string> environment, int bytes_per_second,
                 int columns = 80, int rows = 25, const std::string& program = ADVERT_BINARY)
        : dir_(),
          program_(program, with_defaults(std::move(environment)), dir_.path().string(), columns,
                   rows),
          terminal_(columns, rows),
          bytes_per_second_(bytes_per_second) {}

    // Runs the terminal for `duration`, typing `key` every `key_every` (never when zero).
    void run_for(std::chrono::milliseconds duration, std::string_view key = "",
                 std::chrono::milliseconds key_every = 0ms) {
        const auto end = std::chrono::steady_clock::now() + duration;
        auto next_key = std::chrono::steady_clock::now() + key_every;
        while (std::chrono::steady_clock::now() < end) {
            step();
            if (!key.empty() && key_every > 0ms && std::chrono::steady_clock::now() >= next_key) {
                program_.type(key);
                next_key += key_every;
            }
        }
    }
    // Runs the terminal until the greeting shows (a loaded machine may take a while to start the
    // advert); false if it never does within 10 s.
    bool run_until_greeting() {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            step();
            if (terminal_.row_text(4).substr(0, 10) == " Hi Folks!") return true;
        }
        return false;
    }
    // Reads one slice of output (10 ms worth at the link's rate) and answers the terminal's part.
    void step() {
        const std::size_t slice =
            bytes_per_second_ > 0 ? static_cast<std::size_t>(bytes_per_second_ / 100) : 1 << 20;
        const std::string bytes = program_.read(10ms, slice);
        if (bytes_per_second_ > 0) std::this_thread::sleep_for(10ms);
        if (bytes.empty()) return;
        received_ += bytes;
        terminal_.feed(bytes, characters_);
        program_.type(terminal_.take_answers());
    }
    std::optional<int> wait_for_exit(std::chrono::milliseconds wait) {
        const auto end = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < end) {
            step();
            if (auto status = program_.wait_for_exit(0ms)) return status;
        }
        return std::nullopt;
    }
    void set_characters(CharacterSet characters) { characters_ = characters; }
    test_support::PtyProgram& program() { return program_; }
    VtermScreen& terminal() { return terminal_; }
    const std::string& received() const { return received_; }
    const test_support::TempDir& dir() const { return dir_; }

  private:
    static std::map<std::string, std::string> with_defaults(
        std::map<std::string, std::string> environment) {
        for (const char* name : {"ADVERT_DISPLAY", "ADVERT_KEYS", "ADVERT_SNAPSHOTS"})
            environment.try_emplace(name, "");
        environment.try_emplace("TERM", "xterm-256color");
        return environment;
    }

    test_support::TempDir dir_;
    test_support::PtyProgram program_;
    VtermScreen terminal_;
    int bytes_per_second_;
    CharacterSet characters_ = CharacterSet::Utf8;
    std::string received_;
};

bool same_terminal_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cflag == b.c_cflag;
}

TEST(ScriptedRunOnATerminal, GoesOutAsWrittenThoughTheTerminalWasNotPutIntoRawMode) {
    // Keys from the script: the terminal's input is left alone, but its output must not turn the
    // display's line feeds into CR LF.
    LiveTerminal live({{"ADVERT_DISPLAY", "terminal"},
                       {"ADVERT_KEYS", "8000:enter,16000:space,31000:x"},
                       {"ADVERT_SNAPSHOTS", "1000"}},
                      0);
    const auto status = live.wait_for_exit(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    live.run_for(200ms);
    // end.out holds every byte the display wrote; the terminal received just those.
    EXPECT_TRUE(live.received() == live.dir().read("end.out"));
    EXPECT_EQ(live.terminal().row_text(12).substr(14, 44),
              " RING NOW - 01632 960123 : The Quillmoor BBS");
    termios after{};
    ASSERT_EQ(tcgetattr(live.program().master(), &after), 0);
    EXPECT_NE(after.c_oflag & OPOST, 0u) << "output processing given back";
}

struct EndingSignal {
    const char* name;
    int number;
    friend void PrintTo(const EndingSignal& signal, std::ostream* os) {
        *os << "SIG" << signal.name;
    }
};

// Every signal whose default action ends the process (SIGPIPE aside, which the display ignores),
// the real-time ones by the two ends of their range.
const EndingSignal kEndingSignals[] = {
    {"TERM", SIGTERM}, {"HUP", SIGHUP},       {"INT", SIGINT},     {"QUIT", SIGQUIT},
    {"USR1", SIGUSR1}, {"USR2", SIGUSR2},     {"ALRM", SIGALRM},   {"VTALRM", SIGVTALRM},
    {"PROF", SIGPROF}, {"XCPU", SIGXCPU},     {"XFSZ", SIGXFSZ},   {"POLL", SIGPOLL},
    {"PWR", SIGPWR},   {"STKFLT", SIGSTKFLT}, {"TRAP", SIGTRAP},   {"SYS", SIGSYS},
    {"SEGV", SIGSEGV}, {"BUS", SIGBUS},       {"FPE", SIGFPE},     {"ILL", SIGILL},
    {"ABRT", SIGABRT}, {"RTMIN", SIGRTMIN},   {"RTMAX", SIGRTMAX},
};

class SignalledRun : public ::testing::TestWithParam<EndingSignal> {};

// A signal that ends the process without a core dump ends the run at its next frame; one that
// dumps core puts the terminal back from its handler. Either way the process ends by the signal.
TEST_P(SignalledRun, EndsByTheSignalWithTheTerminalGivenBack) {
    const int signal_number = GetParam().number;
    LiveTerminal live({}, 0);
    ASSERT_TRUE(live.run_until_greeting());
    EXPECT_EQ(live.terminal().row_text(2).substr(0, 15), " 80486 Detected");
    termios during{};
    ASSERT_EQ(tcgetattr(live.program().master(), &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "raw mode while the advert runs";

    live.program().signal(signal_number);
    const auto status = live.wait_for_exit(5s);
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(WTERMSIG(*status), signal_number);
    termios after{};
    ASSERT_EQ(tcgetattr(live.program().master(), &after), 0);
    EXPECT_TRUE(same_terminal_settings(live.program().settings_at_start(), after));
    EXPECT_TRUE(live.terminal().cursor_visible());
    EXPECT_FALSE(live.terminal().alternate_screen());
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledRun, ::testing::ValuesIn(kEndingSignals),
                         [](const auto& test) { return std::string(test.param.name); });

// The advert as a job of a shell with job control, which carries on when the job stops: it notes
// the terminal's settings then, and what the terminal sent that nobody read, and continues the
// job in the foreground once the test presses Enter.
constexpr std::string_view kJobControlShell = R"(#!/bin/bash
set -m
"$ADVERT_UNDER_TEST"
stty -a >at-stop.txt
stty -icanon -echo min 0 time 5
dd bs=256 count=1 2>/dev/null >late-input.bin
stty icanon echo
echo "advert stopped"
read -r go
fg
)";

std::optional<pid_t> only_child(pid_t parent) {
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                           "/children");
    pid_t child = 0;
    if (children >> child) return child;
    return std::nullopt;
}

char process_state(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t after_name = text.rfind(')');
    return after_name == std::string::npos || after_name + 2 >= text.size() ? '?'
                                                                            : text[after_name + 2];
}

// A stop of the job (Ctrl-Z in a shell, or kill -TSTP / -TTIN / -TTOU) gives the shell a terminal
// as it was before the advert: cooked, the cursor shown, the colours reset and no answer left to
// be read as typing. After fg the advert has the terminal raw again and paints all of it.
struct JobStop {
    const char* name;
    int signal_number;  // sent to the advert, or
    const char* typed;  // typed at the terminal
    friend void PrintTo(const JobStop& stop, std::ostream* os) { *os << stop.name; }
};

class StoppedRun : public ::testing::TestWithParam<JobStop> {};

TEST_P(StoppedRun, GivesTheTerminalBackAndTakesItAgainAfterFg) {
    test_support::TempDir scripts;
    const std::string shell = scripts.write("job-shell", kJobControlShell);
    scripts.set_mode("job-shell", 0700);
    LiveTerminal live({{"ADVERT_UNDER_TEST", ADVERT_BINARY}}, 0, 80, 25, shell);
    const std::string shading = std::string(14, '\xB0') + std::string(16, '\xB1');
    const auto shows_frame = [&] { return live.terminal().row_text(1).substr(0, 30) == shading; };
    const auto step_until = [&](const std::function<bool()>& done, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end)
            live.step();
        return done();
    };
    ASSERT_TRUE(step_until(shows_frame, 15s)) << "the framed screen never came";
    const std::optional<pid_t> advert = only_child(live.program().pid());
    ASSERT_TRUE(advert.has_value());

    // The terminal loses its picture meanwhile, as one does when the shell clears it.
    live.terminal().feed("\x1b[H\x1b[2J", CharacterSet::Utf8);
    if (GetParam().signal_number != 0) {
        ASSERT_EQ(kill(*advert, GetParam().signal_number), 0);
    } else {
        live.program().type(GetParam().typed);
    }
    ASSERT_TRUE(step_until(
        [&] { return live.received().find("advert stopped") != std::string::npos; }, 10s));
    EXPECT_EQ(process_state(*advert), 'T');
    const std::string settings = live.dir().read("at-stop.txt");
    EXPECT_NE(settings.find(" icanon"), std::string::npos) << settings;
    EXPECT_NE(settings.find(" echo "), std::string::npos) << settings;
    EXPECT_EQ(live.dir().read("late-input.bin"), "") << "an answer came after the stop";
    EXPECT_TRUE(live.terminal().cursor_visible());
    // The shell's line is written where the advert left the cursor, in the terminal's colours.
    const CellScreen stopped = live.terminal().cells(CellColours::Standard16);
    const int row = live.terminal().cursor_row() - 1;
    const std::size_t column = live.terminal().row_text(row).find("advert stopped");
    ASSERT_NE(column, std::string::npos) << live.terminal().row_text(row);
    const auto& shell_cell = stopped.at(static_cast<int>(column) + 1, row);
    EXPECT_EQ(shell_cell.foreground, display::testing::kDefaultColourNumber);
    EXPECT_EQ(shell_cell.background, display::testing::kDefaultColourNumber);

    live.program().type("\r");
    ASSERT_TRUE(step_until([&] { return process_state(*advert) != 'T' && shows_frame(); }, 10s))
        << "the framed screen was not painted again";
    live.run_for(300ms);
    termios after_fg{};
    ASSERT_EQ(tcgetattr(live.program().master(), &after_fg), 0);
    EXPECT_EQ(after_fg.c_lflag & (ICANON | ECHO), 0u) << "raw again after fg";
    EXPECT_EQ(live.terminal().row_text(5).substr(19, 41),
              "[  T H E   Q U I L L M O O R   B B S !  ]");
}

// A crash while a picture is on the terminal takes the picture off before the terminal is given
// back; the scroller here waits for a key that never comes.
TEST(CrashedRun, TakesAKittyPictureOffTheTerminal) {
    LiveTerminal live({{"ADVERT_DISPLAY", "terminal"},
                       {"ADVERT_KEYS", "8000:enter,16000:enter"},
                       {"ADVERT_PIXELS", "kitty"}},
                      0);
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (live.received().find("\x1b_Ga=T") == std::string::npos &&
           std::chrono::steady_clock::now() < end)
        live.step();
    ASSERT_NE(live.received().find("\x1b_Ga=T"), std::string::npos) << "no picture came";
    live.program().signal(SIGABRT);
    const auto status = live.wait_for_exit(5s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGABRT);
    live.run_for(200ms);  // what the handler wrote as the process ended
    const std::string& received = live.received();
    const std::size_t removal = received.rfind("\x1b_Ga=d,d=I,i=4013");
    ASSERT_NE(removal, std::string::npos);
    EXPECT_GT(removal, received.rfind("\x1b_Ga=T"));
    EXPECT_NE(received.find("\x1b[?25h", removal), std::string::npos) << "the cursor shown after";
}

const JobStop kJobStops[] = {
    {"CtrlZ", 0, "\x1a"}, {"TSTP", SIGTSTP, ""}, {"TTIN", SIGTTIN, ""}, {"TTOU", SIGTTOU, ""}};

INSTANTIATE_TEST_SUITE_P(Stops, StoppedRun, ::testing::ValuesIn(kJobStops),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(LiveTerminalRun, ACallerOnA28800BitLinkCatchesUpAndNothingPilesUp) {
    // A BBS caller's terminal on a pseudo-terminal read at 3,600 bytes a second, a key a second.
    LiveTerminal live({{"TERM", "ansi"}}, 3600);
    live.set_characters(CharacterSet::Cp437);
    const auto end = std::chrono::steady_clock::now() + 60s;
    auto next_key = std::chrono::steady_clock::now() + 1s;
    std::optional<int> status;
    while (!status && std::chrono::steady_clock::now() < end) {
        live.step();
        if (std::chrono::steady_clock::now() >= next_key) {
            live.program().type("\r");
            next_key += 1s;
        }
        status = live.program().wait_for_exit(0ms);
    }
    ASSERT_TRUE(status.has_value()) << "the advert did not end within a minute";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    // What was still on its way when the advert ended reaches the caller within 2 s: at 3,600
    // bytes a second, no more than about one frame was waiting.
    const auto ended = std::chrono::steady_clock::now();
    while (live.program().unread() > 0 && std::chrono::steady_clock::now() - ended < 5s)
        live.step();
    EXPECT_LE(std::chrono::steady_clock::now() - ended, 2s);
    EXPECT_EQ(live.terminal().row_text(12).substr(14, 44),
              " RING NOW - 01632 960123 : The Quillmoor BBS");
}

TEST(LiveTerminalRun, AResizeRepaintsTheWholeScreen) {
    LiveTerminal live({}, 0);
    ASSERT_TRUE(live.run_until_greeting());
    ASSERT_EQ(live.terminal().row_text(2).substr(0, 15), " 80486 Detected");
    // The terminal loses its picture (a terminal may reflow or clear on a resize) ...
    live.terminal().feed("\x1b[H\x1b[2J", CharacterSet::Utf8);
    live.program().resize(81, 25);
    live.run_for(300ms);
    // ... and the display paints it again, although the greeting has not changed.
    EXPECT_EQ(live.terminal().row_text(2).substr(0, 15), " 80486 Detected");
    EXPECT_EQ(live.terminal().row_text(4).substr(0, 10), " Hi Folks!");
}

TEST(LiveTerminalRun, ASmallTerminalShowsWhatFitsAndSaysSoAfterwards) {
    LiveTerminal live({}, 0, 60, 20);
    ASSERT_TRUE(live.run_until_greeting());
    EXPECT_EQ(live.terminal().row_text(2).substr(0, 15), " 80486 Detected");
    // The framed screen's rows are wider than the terminal: each is cut at column 60 and nothing
    // wraps onto the row below.
    const std::string shading = std::string(14, '\xB0') + std::string(16, '\xB1') +
                                std::string(20, '\xB2') + std::string(10, '\xB1');
    // A frame may reach the terminal in several reads: wait for its first and its last row.
    const auto frame_drawn = [&] {
        return live.terminal().row_text(1) == shading &&
               live.terminal().row_text(20).substr(0, 3) == "\xB0\xB0\xDB";
    };
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!frame_drawn() && std::chrono::steady_clock::now() < until)
        live.step();
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(live.terminal().row_text(row), shading) << "row " << row;
    EXPECT_EQ(live.terminal().row_text(20).substr(0, 3), "\xB0\xB0\xDB");
    live.program().signal(SIGTERM);
    ASSERT_TRUE(live.wait_for_exit(5s).has_value());
    live.run_for(200ms);
    std::string all_rows;
    for (int row = 1; row <= 20; ++row)
        all_rows += live.terminal().row_text(row);
    EXPECT_NE(all_rows.find("60 x 20 cells, fewer than the 80 x 25"), std::string::npos)
        << all_rows;
}

// tmux is the terminal here: it answers the display's questions itself, and capture-pane reads
// back what it shows.
class TmuxSession {
  public:
    TmuxSession() : socket_("advert-test-" + std::to_string(getpid())) {}
    ~TmuxSession() { tmux("kill-server"); }
    int tmux(const std::string& arguments, std::string* output = nullptr) const {
        const std::string command = "tmux -L " + socket_ + " " + arguments + " 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return -1;
        char buffer[4096];
        std::string text;
        while (const std::size_t got = fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, got);
        if (output) *output = text;
        return pclose(pipe);
    }

  private:
    std::string socket_;
};

TEST(TmuxRun, TheWholeAdvertEndsWithTheClosingLineOnRow12) {
    test_support::TempDir dir;
    TmuxSession session;
    const std::string script =
        dir.write("run.sh", "unset ADVERT_DISPLAY ADVERT_KEYS ADVERT_SNAPSHOTS\n'" ADVERT_BINARY
                            "'\necho exit=$?\nsleep 60\n");
    const std::string start = "-f /dev/null new-session -d -x 80 -y 25 -c '" + dir.path().string() +
                              "' 'sh " + script + "'";
    ASSERT_EQ(session.tmux(start), 0);
    std::string screen;
    const auto end = std::chrono::steady_clock::now() + 70s;
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(1s);
        session.tmux("send-keys Enter");
        session.tmux("capture-pane -p", &screen);
        if (screen.find("exit=") != std::string::npos) break;
    }
    std::vector<std::string> rows;
    std::istringstream lines(screen);
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    ASSERT_GE(rows.size(), 13u) << screen;
    EXPECT_EQ(rows[11].substr(14), " RING NOW - 01632 960123 : The Quillmoor BBS") << screen;
    EXPECT_EQ(rows[12].substr(0, 6), "exit=0") << screen;
    for (int row = 0; row < 11; ++row)
        EXPECT_EQ(rows[row].find_first_not_of(' '), std::string::npos) << "row " << row + 1;
}

}  // namespace
}  // namespace advert
