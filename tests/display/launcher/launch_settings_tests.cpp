// Every display's settings are checked whichever display is asked for, and of several bad values
// the same one is named whatever display's setting it is.

#include "display/launcher/launch_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "display/terminal/pixels/pixel_protocols.h"

namespace display::launcher {
namespace {

TEST(LaunchSettings, GathersTheSharedSettingsAndEachDisplaysOwn) {
    LaunchEnvironment environment;
    environment.display = {.display = "terminal", .keys = "10:q", .snapshots = "5"};
    environment.window.aspect = "4:3";
    environment.terminal = {.charset = "cp437",
                            .telnet = "no",
                            .pixels = "kitty",
                            .idle = "9",
                            .drop_file = "/bbs/node1/DOOR32.SYS"};
    const auto settings = parse_launch_settings(environment);
    ASSERT_TRUE(settings.ok()) << settings.error().text;
    EXPECT_EQ(settings->display.kind, DisplayKind::Terminal);
    EXPECT_EQ(settings->display.script.snapshot_ms, (std::vector<std::uint64_t>{5}));
    EXPECT_EQ(settings->window.aspect, window::Aspect::FourByThree);
    EXPECT_EQ(settings->terminal.charset, terminal::CharsetChoice::Cp437);
    EXPECT_EQ(settings->terminal.telnet, terminal::TelnetChoice::No);
    EXPECT_EQ(settings->terminal.idle_seconds, 9u);
    EXPECT_EQ(settings->terminal.pixels.protocol, &terminal::pixels::kKittyGraphics);
    EXPECT_FALSE(settings->terminal.pixels.detect);
    EXPECT_EQ(settings->terminal.drop_file_path, "/bbs/node1/DOOR32.SYS");
}

TEST(LaunchSettings, NameTheFirstBadValueInTheirOrder) {
    struct Case {
        LaunchEnvironment environment;
        std::string named;
    };
    const auto with = [](DisplayEnvironment display, std::optional<std::string> aspect,
                         terminal::TerminalEnvironment terminal) {
        LaunchEnvironment environment{display};
        environment.window.aspect = aspect;
        environment.terminal = terminal;
        return environment;
    };
    const Case cases[] = {
        {with({.display = "sdl"}, "16:9", {.charset = "x"}), "ADVERT_DISPLAY"},
        {with({.display = "window"}, "16:9", {.charset = "x"}), "ADVERT_ASPECT"},
        {with({.keys = "x"}, "16:9", {}), "ADVERT_ASPECT"},
        {with({.keys = "x"}, {}, {.telnet = "x"}), "ADVERT_TELNET"},
        {with({.keys = "x"}, {}, {.idle = "x"}), "ADVERT_IDLE"},
        {with({.keys = "x"}, {}, {.pixels = "x"}), "ADVERT_KEYS"},
        {with({.record = "run.gif"}, {}, {.pixels = "x"}), "ADVERT_RECORD"},
        {with({.display = "headless"}, {}, {.pixels = "sixel"}), "ADVERT_PIXELS"},
        {with({.display = "headless"}, {}, {.pixels = "x", .drop_file = "DOOR.SYS"}),
         "ADVERT_PIXELS"},
        {with({.display = "window"}, {}, {.drop_file = "DOOR.SYS"}), "ADVERT_DROPFILE"},
        {with({.display = "headless"}, {}, {.drop_file = "DOOR.SYS"}), "ADVERT_DROPFILE"},
    };
    for (const Case& c : cases) {
        const auto settings = parse_launch_settings(c.environment);
        ASSERT_FALSE(settings.ok()) << c.named;
        EXPECT_EQ(settings.error().text.rfind(c.named + ": ", 0), 0u) << settings.error().text;
    }
}

}  // namespace
}  // namespace display::launcher
