// The live advert in real terminals that draw pixels, each on an X server of its own: kitty
// (kitty graphics, on Mesa's software OpenGL), xterm as a VT340 and mlterm (sixel), running it
// themselves (the terminal display) or calling it as a door through socat (the ANSI display on
// socat's socket pair, which the door asks the terminal's cell size of). A screenshot during the
// wave scroller must show one of its frames, its colours in their places: the picture itself, not
// letters.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "private_xvfb.h"
#include "scroller_screenshot.h"
#include "support/temp_dir.h"
#include "x_terminal.h"

namespace advert {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct TerminalCase {
    const char* name;
    const char* window_class;
    std::vector<std::string> arguments;  // the command to run goes after them
    std::vector<std::string> environment;
    friend void PrintTo(const TerminalCase& c, std::ostream* os) { *os << c.name; }
};

// Each 80 x 25 cells at the screen's top-left, with no padding, in a font whose cells make the
// picture at least twice its size.
const TerminalCase kTerminals[] = {
    {"kitty",
     "kitty",
     {"kitty", "--config", "NONE", "-o", "font_size=13", "-o", "initial_window_width=80c", "-o",
      "initial_window_height=25c", "-o", "window_padding_width=0", "-o", "remember_window_size=no"},
     {"LIBGL_ALWAYS_SOFTWARE=1"}},
    {"xterm",
     "XTerm",
     {"xterm", "-ti", "vt340", "-b", "0", "-fa", "DejaVu Sans Mono", "-fs", "13", "-geometry",
      "80x25+0+0", "-e"},
     {}},
    // mlterm's margin keeps its own background: black, as the advert's.
    {"mlterm",
     "mlterm",
     {"mlterm", "-g", "80x25+0+0", "--sbmod=none", "-w", "15", "-bg", "black", "-fg", "white",
      "-e"},
     {}},
};

// How the terminal reaches the advert.
enum class Reach { Itself, DoorOverSocat };

class LivePixelTerminal : public ::testing::TestWithParam<std::tuple<TerminalCase, Reach>> {};

// The advert itself, or socat in raw mode between the terminal and the door.
std::string advert_command(Reach reach) {
    if (reach == Reach::Itself) return "'" ADVERT_BINARY "' 2>stderr.txt";
    return "ADVERT_DISPLAY=ansi socat STDIO,raw,echo=0 EXEC:'" ADVERT_BINARY
           "',stderr 2>stderr.txt";
}

TEST_P(LivePixelTerminal, ShowsTheScrollerAsItsPicture) {
    const auto& [terminal, reach] = GetParam();
    display::testing::PrivateXvfb server;
    if (const auto failure = display::testing::PrivateXvfb::start(server, "1280x1024x24"))
        GTEST_SKIP() << *failure;
    test_support::TempDir dir;
    const std::string script = dir.write(
        "run.sh", "cd '" + dir.path().string() +
                      "'\nunset ADVERT_DISPLAY ADVERT_KEYS ADVERT_SNAPSHOTS ADVERT_PIXELS\n" +
                      advert_command(reach) + "\necho \"exit=$?\" >status\nsleep 120\n");
    std::vector<std::string> argv = terminal.arguments;
    argv.insert(argv.end(), {"sh", script});
    testing::XTerminal window(argv, terminal.environment);
    ASSERT_TRUE(window.find_window(terminal.window_class, 30s)) << "no window of " << terminal.name;
    const auto frames = testing::scroller_frames(255);

    // A key during the greeting ends the framed screen at once; one after that, the contact
    // screen. The scroller follows about ten seconds later.
    std::this_thread::sleep_for(4s);
    window.key("Return");
    std::this_thread::sleep_for(4s);
    window.key("space");
    std::this_thread::sleep_for(8s);
    testing::ScrollerMatch best;
    const std::string shot = (dir.path() / "screen.png").string();
    for (const auto until = Clock::now() + 40s; Clock::now() < until;) {
        if (const auto screen = window.screenshot(shot)) {
            const testing::ScrollerMatch match = testing::match_scroller(*screen, frames);
            if (match.lit_share > best.lit_share) best = match;
            if (match.lit_share >= 0.9 && match.picture_share >= 0.97) break;
        }
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_GE(best.lit_share, 0.9) << best.account() << "; the last screenshot: " << shot;
    EXPECT_GE(best.picture_share, 0.97) << best.account();

    // A key ends the scroller; its fades take 8.3 s.
    window.key("x");
    std::string status;
    for (const auto until = Clock::now() + 30s; status.empty() && Clock::now() < until;) {
        std::this_thread::sleep_for(500ms);
        if (std::filesystem::exists(dir.path() / "status")) status = dir.read("status");
    }
    EXPECT_EQ(status, "exit=0\n") << dir.read("stderr.txt");
}

// Through a door the terminal itself must tell its cell size: xterm does not (its window
// operations are off by default), so it gets the scroller as letters there.
const std::tuple<TerminalCase, Reach> kReaches[] = {
    {kTerminals[0], Reach::Itself},        {kTerminals[1], Reach::Itself},
    {kTerminals[2], Reach::Itself},        {kTerminals[0], Reach::DoorOverSocat},
    {kTerminals[2], Reach::DoorOverSocat},
};

INSTANTIATE_TEST_SUITE_P(Terminals, LivePixelTerminal, ::testing::ValuesIn(kReaches),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param).name) +
                                    (std::get<1>(test.param) == Reach::Itself ? ""
                                                                              : "ThroughTheDoor");
                         });

}  // namespace
}  // namespace advert
