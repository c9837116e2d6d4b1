#include "display/terminal/terminal_probe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace display::terminal {
namespace {

input::TerminalReplies replies_of(bool cterm) {
    input::TerminalReplies replies;
    replies.primary_attributes = true;
    replies.cterm = cterm;
    return replies;
}

TEST(TerminalChoice, BbsTerminalsAndCallersConnectionsGetTheAnsiDisplay) {
    struct Case {
        bool output_is_terminal;
        std::optional<std::string> term;
        bool cterm;
        DisplayKind kind;
    };
    const Case cases[] = {
        {true, "xterm-256color", false, DisplayKind::Terminal},
        {true, std::nullopt, false, DisplayKind::Terminal},
        {true, "tmux-256color", false, DisplayKind::Terminal},
        {true, "ansi", false, DisplayKind::Ansi},
        {true, "ansi-bbs", false, DisplayKind::Ansi},
        {true, "pc3", false, DisplayKind::Ansi},
        {true, "syncterm", false, DisplayKind::Ansi},
        {true, "xterm", true, DisplayKind::Ansi},  // a CTerm answer outweighs TERM
        {true, "ansi-m", false, DisplayKind::Terminal},
        {false, "xterm-256color", false, DisplayKind::Ansi},  // a door on a socket or a pipe
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose_terminal_kind(c.output_is_terminal, c.term, replies_of(c.cterm)), c.kind)
            << c.term.value_or("(unset)") << " cterm " << c.cterm;
    }
}

TEST(TerminalFeaturesFromAnswers, AnsiTerminalsGetPaletteAndMarginsOnlyFromCterm) {
    EXPECT_EQ(features_from_replies(DisplayKind::Ansi, input::TerminalReplies{}, 0, 0),
              output::kPlainAnsiFeatures);
    const output::TerminalFeatures vt100 =
        features_from_replies(DisplayKind::Ansi, replies_of(false), 0, 0);
    EXPECT_TRUE(vt100.scroll_region);
    EXPECT_FALSE(vt100.left_right_margins);
    EXPECT_FALSE(vt100.palette_updates);
    const output::TerminalFeatures cterm =
        features_from_replies(DisplayKind::Ansi, replies_of(true), 0, 0);
    EXPECT_EQ(cterm.characters, cells::CharacterSet::Cp437);
    EXPECT_EQ(cterm.colours, cells::CellColours::Standard16);
    EXPECT_TRUE(cterm.palette_updates);
    EXPECT_TRUE(cterm.scroll_region);
    EXPECT_TRUE(cterm.left_right_margins);
}

TEST(TerminalFeaturesFromAnswers, PixelsNeedTheProtocolAndTheCellSize) {
    input::TerminalReplies sixel = replies_of(false);
    sixel.sixel = true;
    sixel.left_right_margins = true;
    EXPECT_EQ(features_from_replies(DisplayKind::Terminal, sixel, 0, 0).pixels,
              pixels::PixelProtocol::None);
    const output::TerminalFeatures with_size =
        features_from_replies(DisplayKind::Terminal, sixel, 10, 20);
    EXPECT_EQ(with_size.pixels, pixels::PixelProtocol::Sixel);
    EXPECT_EQ(with_size.cell_width_px, 10);
    EXPECT_EQ(with_size.cell_height_px, 20);
    EXPECT_TRUE(with_size.left_right_margins);
    EXPECT_TRUE(with_size.scroll_region);

    input::TerminalReplies kitty = sixel;
    kitty.kitty_graphics = true;
    kitty.cell_width_px = 9;
    kitty.cell_height_px = 18;
    const output::TerminalFeatures answered =
        features_from_replies(DisplayKind::Terminal, kitty, 0, 0);
    EXPECT_EQ(answered.pixels, pixels::PixelProtocol::Kitty);
    EXPECT_EQ(answered.cell_height_px, 18);
    // The kitty terminal scales the picture itself: its cell size is not needed.
    kitty.cell_width_px = kitty.cell_height_px = 0;
    EXPECT_EQ(features_from_replies(DisplayKind::Terminal, kitty, 0, 0).pixels,
              pixels::PixelProtocol::Kitty);
}

TEST(TerminalQuestions, DeviceAttributesComeLastAndBbsTerminalsAreAskedLittle) {
    for (const DisplayKind kind : {DisplayKind::Terminal, DisplayKind::Ansi}) {
        const std::string questions = terminal_questions(kind, false);
        EXPECT_EQ(questions.substr(questions.size() - 3), "\x1b[c");
        EXPECT_EQ(questions.find("\x1b[c"), questions.size() - 3);
    }
    EXPECT_EQ(terminal_questions(DisplayKind::Ansi, false), "\x1b[<c\x1b[c");
}

}  // namespace
}  // namespace display::terminal
