// The terminal displays' own settings: the character set, telnet and the idle time of the caller's
// connection, and the pixels that only a scripted run of the terminal display writes.

#include "display/terminal/terminal_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "display/terminal/pixels/pixel_protocols.h"

namespace display::terminal {
namespace {

TEST(TerminalSettings, CharacterSetAndTelnet) {
    const auto given = [](TerminalEnvironment environment) {
        const auto settings = parse_terminal_settings(environment);
        EXPECT_TRUE(settings.ok()) << settings.error().text;
        return settings.ok() ? settings.value() : TerminalSettings{};
    };
    EXPECT_EQ(given({}).charset, CharsetChoice::Detect);
    EXPECT_EQ(given({.charset = ""}).charset, CharsetChoice::Detect);
    EXPECT_EQ(given({.charset = "cp437"}).charset, CharsetChoice::Cp437);
    EXPECT_EQ(given({.charset = "utf-8"}).charset, CharsetChoice::Utf8);
    EXPECT_EQ(given({}).telnet, TelnetChoice::Auto);
    EXPECT_EQ(given({.telnet = "yes"}).telnet, TelnetChoice::Yes);
    EXPECT_EQ(given({.telnet = "no"}).telnet, TelnetChoice::No);
    const std::pair<TerminalEnvironment, const char*> bad[] = {
        {{.charset = "utf8"}, "ADVERT_CHARSET: "},   {{.charset = "CP437"}, "ADVERT_CHARSET: "},
        {{.charset = "latin1"}, "ADVERT_CHARSET: "}, {{.telnet = "1"}, "ADVERT_TELNET: "},
        {{.telnet = "Yes"}, "ADVERT_TELNET: "},
    };
    for (const auto& [environment, prefix] : bad) {
        const auto settings = parse_terminal_settings(environment);
        ASSERT_FALSE(settings.ok()) << prefix;
        EXPECT_EQ(settings.error().text.rfind(prefix, 0), 0u) << settings.error().text;
    }
}

TEST(TerminalSettings, IdleSecondsAreDigitsOnly) {
    const std::pair<std::optional<std::string>, std::optional<std::uint64_t>> accepted[] = {
        {std::nullopt, std::nullopt}, {"", std::nullopt}, {"0", 0}, {"300", 300}, {"007", 7}};
    for (const auto& [text, seconds] : accepted) {
        const auto settings = parse_terminal_settings({.idle = text});
        ASSERT_TRUE(settings.ok()) << settings.error().text;
        EXPECT_EQ(settings.value().idle_seconds, seconds) << text.value_or("unset");
    }
    for (const char* text : {"-1", "1.5", "ten", " 5", "5s", "99999999999999999999"}) {
        const auto settings = parse_terminal_settings({.idle = text});
        ASSERT_FALSE(settings.ok()) << text;
        EXPECT_EQ(settings.error().text.rfind("ADVERT_IDLE: ", 0), 0u) << settings.error().text;
    }
}

DisplaySettings shared(const DisplayEnvironment& environment) {
    const auto settings = parse_display_settings(environment);
    EXPECT_TRUE(settings.ok()) << settings.error().text;
    return settings.ok() ? settings.value() : DisplaySettings{};
}

// Pictures are the terminal displays' own, live or scripted: the choice of a protocol, or of none,
// goes over what the terminal answers.
TEST(TerminalSettings, PixelsOfTheTerminalDisplays) {
    struct Case {
        DisplayEnvironment environment;
        std::optional<std::string> pixels;
        PixelsChoice choice;
    };
    const PixelsChoice detect{};
    const PixelsChoice sixel{.detect = false, .protocol = &pixels::kSixelGraphics};
    const PixelsChoice kitty{.detect = false, .protocol = &pixels::kKittyGraphics};
    const Case accepted[] = {
        {{.display = "terminal", .keys = "10:q"}, std::nullopt, detect},
        {{.display = "terminal", .keys = "10:q"}, "", detect},
        {{.display = "terminal", .keys = "10:q"}, "sixel", sixel},
        {{.display = "terminal"}, "kitty", kitty},
        {{.display = "ansi"}, "none", {.detect = false}},
        {{.display = "ansi", .keys = "10:q"}, "sixel", sixel},
        {{}, "kitty", kitty},
        {{.display = "headless", .keys = "10:q"}, std::nullopt, detect},
    };
    for (const Case& c : accepted) {
        const auto pixels = parse_terminal_pixels(c.pixels, shared(c.environment));
        ASSERT_TRUE(pixels.ok()) << pixels.error().text;
        EXPECT_EQ(pixels.value(), c.choice) << c.pixels.value_or("(unset)");
    }
    const std::pair<DisplayEnvironment, std::string> refused[] = {
        {{.display = "terminal", .keys = "10:q"}, "Sixel"},
        {{.display = "terminal", .keys = "10:q"}, "kitty\n"},
        {{.display = "ansi"}, "yes"},
        {{.display = "headless", .keys = "10:q"}, "sixel"},
        {{.display = "window"}, "none"},
    };
    for (const auto& [environment, pixels] : refused) {
        const auto settings = parse_terminal_pixels(pixels, shared(environment));
        ASSERT_FALSE(settings.ok()) << pixels;
        EXPECT_EQ(settings.error().text.rfind("ADVERT_PIXELS: ", 0), 0u) << settings.error().text;
    }
    // Every protocol of the table is taken by its name, and a wrong name is told them all.
    const auto wrong = parse_terminal_pixels("yes", shared({.display = "ansi"}));
    ASSERT_FALSE(wrong.ok());
    EXPECT_NE(wrong.error().text.find("(known: none, "), std::string::npos) << wrong.error().text;
    for (const pixels::PixelProtocol* protocol : pixels::kPixelProtocols) {
        const auto named = parse_terminal_pixels(std::string(protocol->setting_name),
                                                 shared({.display = "terminal"}));
        ASSERT_TRUE(named.ok()) << named.error().text;
        EXPECT_EQ(named.value(), (PixelsChoice{.detect = false, .protocol = protocol}));
        EXPECT_NE(wrong.error().text.find(protocol->setting_name), std::string::npos);
    }
}

}  // namespace
}  // namespace display::terminal
