#include "display/terminal/terminal_probe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "display/terminal/pixels/pixel_protocols.h"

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
    EXPECT_EQ(features_from_replies(DisplayKind::Terminal, sixel, 0, 0).pixels, nullptr);
    const output::TerminalFeatures with_size =
        features_from_replies(DisplayKind::Terminal, sixel, 10, 20);
    EXPECT_EQ(with_size.pixels, &pixels::kSixelGraphics);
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
    EXPECT_EQ(answered.pixels, &pixels::kKittyGraphics);
    EXPECT_EQ(answered.cell_height_px, 18);
    // The kitty terminal scales the picture itself: its cell size is not needed.
    kitty.cell_width_px = kitty.cell_height_px = 0;
    EXPECT_EQ(features_from_replies(DisplayKind::Terminal, kitty, 0, 0).pixels,
              &pixels::kKittyGraphics);
}

TEST(TerminalQuestions, DeviceAttributesComeLastAndBbsTerminalsAreAskedLittle) {
    for (const DisplayKind kind : {DisplayKind::Terminal, DisplayKind::Ansi}) {
        const std::string questions = terminal_questions(kind);
        EXPECT_EQ(questions.substr(questions.size() - 3), "\x1b[c");
        EXPECT_EQ(questions.find("\x1b[c"), questions.size() - 3);
    }
    EXPECT_EQ(terminal_questions(DisplayKind::Ansi), "\x1b[<c\x1b[c");
}

TEST(TerminalQuestions, TheCursorPositionComesFirstAndTheAnsiDisplayTestsForUtf8) {
    EXPECT_EQ(all_questions(DisplayKind::Ansi, true), "\x1b[H\x1b[6n\xc3\xa9\x1b[6n\x1b[<c\x1b[c");
    EXPECT_EQ(all_questions(DisplayKind::Ansi, false), "\x1b[6n\x1b[<c\x1b[c");
    const std::string terminal = all_questions(DisplayKind::Terminal, true);
    EXPECT_EQ(terminal.substr(0, 4), "\x1b[6n");
    EXPECT_EQ(terminal.find("\xc3"), std::string::npos) << "a terminal display is UTF-8 anyway";
    EXPECT_EQ(terminal.substr(terminal.size() - 3), "\x1b[c");
}

// The caller's second round asks for all 16 colours and pictures, and ends with the question
// every terminal answers, so that a terminal that answers none of the rest (xterm.js asks no
// kitty query and no size in pixels) is not waited for.
TEST(TerminalQuestions, TheSecondRoundEndsWithTheCursorPosition) {
    const std::string questions = follow_up_questions();
    EXPECT_EQ(questions.substr(questions.size() - 4), "\x1b[6n");
    EXPECT_EQ(questions.find("\x1b[6n"), questions.size() - 4);
    for (int n = 0; n < 16; ++n) {
        std::string entry(1, ';');
        entry.append(std::to_string(n)).append(";?");
        EXPECT_NE(questions.find(entry), std::string::npos) << n;
    }
    for (const char* question : {"\x1b_G", "\x1b[16t", "\x1b[14t", "\x1b[?69$p", "\x1b[?2;1;0S"})
        EXPECT_NE(questions.find(question), std::string::npos) << question + 1;
    // Its palette answer may come as one string of 16 entries, each "; 15 ; rgb:ffff/ffff/ffff"
    // or a longer colour form: it has room for that.
    EXPECT_GE(input::longest_answer_to(questions), 16 * 40u);

    struct Case {
        DisplayKind kind;
        bool primary_attributes;
        bool cterm;
        bool asks;
    };
    const Case cases[] = {
        {DisplayKind::Ansi, true, false, true},    // the xterm line, kitty, xterm.js
        {DisplayKind::Ansi, false, true, true},    // SyncTERM
        {DisplayKind::Ansi, false, false, false},  // ANSI.SYS and its kin, or no answer
        {DisplayKind::Terminal, true, false, false},
    };
    for (const Case& c : cases) {
        input::TerminalReplies replies;
        replies.primary_attributes = c.primary_attributes;
        replies.cterm = c.cterm;
        EXPECT_EQ(asks_follow_up(c.kind, replies), c.asks)
            << c.primary_attributes << " " << c.cterm;
    }
}

// Each picture protocol's question goes out in both rounds of the terminal display's and in the
// ANSI display's second round, never in its first, which a BBS terminal might print.
TEST(TerminalQuestions, EveryPictureProtocolIsAskedWhereTerminalsMayBeAsked) {
    for (const pixels::PixelProtocol* protocol : pixels::kPixelProtocols) {
        SCOPED_TRACE(protocol->setting_name);
        if (protocol->question.empty()) continue;
        EXPECT_NE(terminal_questions(DisplayKind::Terminal).find(protocol->question),
                  std::string::npos);
        EXPECT_NE(follow_up_questions().find(protocol->question), std::string::npos);
        EXPECT_EQ(terminal_questions(DisplayKind::Ansi).find(protocol->question),
                  std::string::npos);
    }
    const std::string kitty_query = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
    EXPECT_EQ(terminal_questions(DisplayKind::Terminal),
              "\x1b[<c\x1b[?69$p\x1b[16t\x1b[14t" + kitty_query + "\x1b[c");
    EXPECT_EQ(follow_up_questions().substr(follow_up_questions().find("\x1b\\") + 2),
              kitty_query + "\x1b[?69$p\x1b[16t\x1b[14t\x1b[?2;1;0S\x1b[6n");
}

input::TerminalReplies cursor_reports(std::optional<std::pair<int, int>> before,
                                      std::optional<std::pair<int, int>> after) {
    input::TerminalReplies replies;
    for (const auto& report : {before, after}) {
        if (!report) continue;
        if (replies.cursor_reports == 0) replies.first_cursor_report = report;
        if (replies.cursor_reports == 1) replies.second_cursor_report = report;
        replies.cursor_report = report;
        ++replies.cursor_reports;
    }
    return replies;
}

TEST(CharacterTest, OneColumnOverTheTestCharacterIsUtf8) {
    struct Case {
        CharsetChoice choice;
        input::TerminalReplies replies;
        cells::CharacterSet characters;
    };
    const auto at = [](int row, int column) { return std::optional(std::pair{row, column}); };
    const Case cases[] = {
        {CharsetChoice::Detect, cursor_reports(at(1, 1), at(1, 2)), cells::CharacterSet::Utf8},
        {CharsetChoice::Detect, cursor_reports(at(1, 1), at(1, 3)), cells::CharacterSet::Cp437},
        // A terminal that prints nothing of the two bytes, or moved elsewhere, is not trusted.
        {CharsetChoice::Detect, cursor_reports(at(1, 1), at(1, 1)), cells::CharacterSet::Cp437},
        {CharsetChoice::Detect, cursor_reports(at(1, 1), at(2, 2)), cells::CharacterSet::Cp437},
        {CharsetChoice::Detect, cursor_reports(at(1, 1), std::nullopt), cells::CharacterSet::Cp437},
        {CharsetChoice::Detect, input::TerminalReplies{}, cells::CharacterSet::Cp437},
        {CharsetChoice::Utf8, input::TerminalReplies{}, cells::CharacterSet::Utf8},
        {CharsetChoice::Cp437, cursor_reports(at(1, 1), at(1, 2)), cells::CharacterSet::Cp437},
    };
    for (const Case& c : cases)
        EXPECT_EQ(characters_from_replies(c.choice, c.replies), c.characters);
}

// The second round's answers come after the character test's: the test reads the first two.
TEST(CharacterTest, LaterCursorPositionsDoNotDecide) {
    input::TerminalReplies replies = cursor_reports(std::pair{1, 1}, std::pair{1, 2});
    replies.cursor_report = std::pair{7, 9};
    ++replies.cursor_reports;
    EXPECT_EQ(characters_from_replies(CharsetChoice::Detect, replies), cells::CharacterSet::Utf8);
}

// What a caller of the ANSI display gets, by what its terminal answered: nothing (or only cursor
// positions, as ANSI.SYS), device attributes of the VT100 line with or without a palette, kitty's
// answers, a sixel terminal's and CTerm's.
TEST(AnsiCallerFeatures, FollowTheCallersAnswersAlone) {
    struct Case {
        const char* name;
        input::TerminalReplies replies;
        int kernel_cell_width_px;
        bool bright_as_bold;
        bool palette_updates;
        const pixels::PixelProtocol* pixels;
        int cell_width_px;
    };
    input::TerminalReplies ansi_sys;
    ansi_sys.cursor_reports = 2;
    input::TerminalReplies vt = replies_of(false);
    input::TerminalReplies xterm = vt;
    xterm.palette_answer = true;
    xterm.palette_known = 0xFFFF;
    xterm.palette[1] = 0xCD0000;
    input::TerminalReplies kitty = xterm;
    kitty.kitty_graphics = true;
    input::TerminalReplies sixel = xterm;
    sixel.sixel = true;
    sixel.cell_width_px = 10;
    sixel.cell_height_px = 20;
    input::TerminalReplies sixel_no_size = sixel;
    sixel_no_size.cell_width_px = sixel_no_size.cell_height_px = 0;
    input::TerminalReplies sixel_huge = sixel;
    sixel_huge.cell_width_px = sixel_huge.cell_height_px = 65535;
    input::TerminalReplies sixel_largest = sixel;
    sixel_largest.cell_width_px = 64;
    sixel_largest.cell_height_px = 128;
    input::TerminalReplies cterm_sixel = replies_of(true);
    cterm_sixel.primary_attributes = false;
    cterm_sixel.sixel = true;
    const Case cases[] = {
        {"nothing", {}, 0, true, false, nullptr, 0},
        {"ANSI.SYS", ansi_sys, 0, true, false, nullptr, 0},
        {"VT100 line", vt, 0, false, false, nullptr, 0},
        {"xterm", xterm, 0, false, true, nullptr, 0},
        {"kitty", kitty, 0, false, true, &pixels::kKittyGraphics, 0},
        {"sixel", sixel, 0, false, true, &pixels::kSixelGraphics, 10},
        {"sixel, size from the window", sixel_no_size, 9, false, true, &pixels::kSixelGraphics, 9},
        {"sixel, no size", sixel_no_size, 0, false, true, nullptr, 0},
        {"sixel, a cell no screen has", sixel_huge, 0, false, true, nullptr, 0},
        {"sixel, a 4K screen's cell", sixel_largest, 0, false, true, &pixels::kSixelGraphics, 64},
        {"sixel, a kernel cell no screen has", sixel_no_size, 4000, false, true, nullptr, 0},
        {"CTerm with sixel", cterm_sixel, 0, true, true, &pixels::kSixelGraphics, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const output::TerminalFeatures features =
            ansi_features(c.replies, cells::CharacterSet::Utf8, c.kernel_cell_width_px,
                          c.kernel_cell_width_px * 2);
        EXPECT_EQ(features.characters, cells::CharacterSet::Utf8);
        EXPECT_EQ(features.colours, cells::CellColours::Standard16);
        EXPECT_EQ(features.bright_as_bold, c.bright_as_bold);
        EXPECT_EQ(features.palette_updates, c.palette_updates);
        EXPECT_EQ(features.terminal_palette_known, c.replies.palette_known);
        EXPECT_EQ(features.terminal_palette, c.replies.palette);
        EXPECT_EQ(features.pixels, c.pixels);
        if (c.pixels == &pixels::kSixelGraphics) {
            EXPECT_EQ(features.cell_width_px, c.cell_width_px);
        }
    }
}

TEST(PixelsChoice, OverridesWhatTheTerminalAnswered) {
    const PixelsChoice detect{};
    const PixelsChoice none{.detect = false};
    const PixelsChoice kitty{.detect = false, .protocol = &pixels::kKittyGraphics};
    const PixelsChoice sixel{.detect = false, .protocol = &pixels::kSixelGraphics};
    struct Case {
        PixelsChoice choice;
        const pixels::PixelProtocol* answered;
        int answered_cell_width_px;
        const pixels::PixelProtocol* pixels;
        int cell_width_px;
    };
    const Case cases[] = {
        {detect, &pixels::kKittyGraphics, 0, &pixels::kKittyGraphics, 0},
        {none, &pixels::kSixelGraphics, 10, nullptr, 10},
        {kitty, nullptr, 0, &pixels::kKittyGraphics, 0},
        {sixel, nullptr, 10, &pixels::kSixelGraphics, 10},
        {sixel, nullptr, 0, &pixels::kSixelGraphics, 8},  // the VGA's cells
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice.protocol ? c.choice.protocol->setting_name
                                       : (c.choice.detect ? "detect" : "none"));
        output::TerminalFeatures features = output::kPlainAnsiFeatures;
        features.pixels = c.answered;
        features.cell_width_px = c.answered_cell_width_px;
        features.cell_height_px = c.answered_cell_width_px * 2;
        choose_pixels(c.choice, features);
        EXPECT_EQ(features.pixels, c.pixels);
        EXPECT_EQ(features.cell_width_px, c.cell_width_px);
    }
}

}  // namespace
}  // namespace display::terminal
