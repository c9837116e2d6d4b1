#include "display/terminal/terminal_probe.h"

#include <string_view>

namespace display::terminal {
namespace {

// CTerm's own device attributes; SyncTERM answers CSI < 0 ; ... c.
constexpr std::string_view kAskCterm = "\x1b[<c";
// Whether left and right margins can be set (DECRQM of DECLRMM).
constexpr std::string_view kAskMargins = "\x1b[?69$p";
// The size of a cell in pixels, and of the text area.
constexpr std::string_view kAskCellSize = "\x1b[16t";
constexpr std::string_view kAskWindowSize = "\x1b[14t";
// Whether kitty's graphics protocol is there: a query of a 1 x 1 image that is never shown.
constexpr std::string_view kAskKittyGraphics = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
// The terminal's colour 1: a terminal that answers keeps a palette that OSC 4 can change.
constexpr std::string_view kAskPalette = "\x1b]4;1;?\x1b\\";
// Primary device attributes: answered by every terminal of the VT100 line, so it comes last and
// its answer ends the wait.
constexpr std::string_view kAskDeviceAttributes = "\x1b[c";
// The cursor position: answered by every terminal that answers anything, ANSI.SYS included.
constexpr std::string_view kAskCursorPosition = "\x1b[6n";
// The UTF-8 test: at the top-left cell, the position, "é" (two bytes, both printable in code page
// 437 and neither a C1 control of ISO 8859 terminals) and the position again.
constexpr std::string_view kAskCharacters = "\x1b[H\x1b[6n\xc3\xa9\x1b[6n";
constexpr int kCharacterTestReports = 2;
// A terminal that answered the cursor positions but not yet the device attributes may be one that
// knows no device attributes: it has this much longer to answer them.
constexpr int kAttributesGraceMs = 250;

}  // namespace

std::string terminal_questions(DisplayKind kind, bool xterm_like) {
    std::string questions(kAskCterm);
    // A caller's BBS terminal may print what it does not know, so it is asked only what BBS
    // terminals answer; a terminal of the xterm line is asked whether it keeps a palette.
    if (kind == DisplayKind::Ansi && xterm_like) questions.append(kAskPalette);
    if (kind != DisplayKind::Ansi) {
        questions.append(kAskMargins)
            .append(kAskCellSize)
            .append(kAskWindowSize)
            .append(kAskKittyGraphics);
    }
    questions.append(kAskDeviceAttributes);
    return questions;
}

std::string all_questions(DisplayKind kind, bool xterm_like, bool ask_characters) {
    const bool characters = kind == DisplayKind::Ansi && ask_characters;
    std::string questions(characters ? kAskCharacters : kAskCursorPosition);
    return questions.append(terminal_questions(kind, xterm_like));
}

input::TerminalReplies ask_terminal(TerminalConnection& connection, DisplayKind kind,
                                    bool xterm_like, bool ask_characters, int timeout_ms) {
    if (!connection.ask(all_questions(kind, xterm_like, ask_characters), timeout_ms))
        return connection.replies();
    const int positions = kind == DisplayKind::Ansi && ask_characters ? kCharacterTestReports : 1;
    const auto& replies = connection.replies();
    connection.read_answers_until(timeout_ms, [&replies, positions] {
        return replies.primary_attributes || replies.cursor_reports >= positions;
    });
    if (!replies.primary_attributes && replies.cursor_reports >= positions) {
        connection.read_answers_until(kAttributesGraceMs,
                                      [&replies] { return replies.primary_attributes; });
    }
    return connection.replies();
}

bool is_xterm_type(const std::optional<std::string>& term) {
    return term && term->rfind("xterm", 0) == 0;
}

bool is_bbs_terminal_type(const std::optional<std::string>& term) {
    if (!term) return false;
    for (const std::string_view bbs : {"ansi", "ansi-bbs", "pc3", "syncterm"}) {
        if (*term == bbs) return true;
    }
    return false;
}

DisplayKind choose_terminal_kind(bool output_is_terminal, const std::optional<std::string>& term,
                                 const input::TerminalReplies& replies) {
    if (!output_is_terminal || is_bbs_terminal_type(term) || replies.cterm)
        return DisplayKind::Ansi;
    return DisplayKind::Terminal;
}

bool is_direct_colour_type(const std::optional<std::string>& term) {
    if (!term) return false;
    const std::string_view name = *term;
    return name.ends_with("-direct") || name.find("truecolor") != std::string_view::npos ||
           name.find("24bit") != std::string_view::npos;
}

cells::CharacterSet characters_from_replies(CharsetChoice choice,
                                            const input::TerminalReplies& replies) {
    if (choice == CharsetChoice::Utf8) return cells::CharacterSet::Utf8;
    if (choice == CharsetChoice::Cp437 || replies.cursor_reports < kCharacterTestReports)
        return cells::CharacterSet::Cp437;
    const auto before = *replies.first_cursor_report;
    const auto after = *replies.cursor_report;
    const bool one_column = after.first == before.first && after.second == before.second + 1;
    return one_column ? cells::CharacterSet::Utf8 : cells::CharacterSet::Cp437;
}

output::TerminalFeatures ansi_features(const input::TerminalReplies& replies,
                                       cells::CharacterSet characters, bool direct_colour) {
    output::TerminalFeatures features = features_from_replies(DisplayKind::Ansi, replies, 0, 0);
    features.characters = characters;
    if (characters == cells::CharacterSet::Utf8 && direct_colour) {
        features.colours = cells::CellColours::Rgb24;
        features.palette_updates = false;  // each cell has its own colour
    }
    return features;
}

output::TerminalFeatures features_from_replies(DisplayKind kind,
                                               const input::TerminalReplies& replies,
                                               int cell_width_px, int cell_height_px) {
    if (kind == DisplayKind::Ansi) {
        output::TerminalFeatures features = output::kPlainAnsiFeatures;
        // A terminal that answers device attributes is of the VT100 line, which scrolls regions.
        features.scroll_region = replies.primary_attributes;
        // CTerm takes palette changes, scroll regions and left and right margins.
        if (replies.cterm) {
            features.palette_updates = true;
            features.scroll_region = true;
            features.left_right_margins = true;
        }
        if (replies.palette_answer) features.palette_updates = true;
        if (replies.left_right_margins) features.left_right_margins = *replies.left_right_margins;
        return features;
    }
    output::TerminalFeatures features = output::kPlainTerminalFeatures;
    features.left_right_margins = replies.left_right_margins.value_or(false);
    features.cell_width_px = cell_width_px > 0 ? cell_width_px : replies.cell_width_px;
    features.cell_height_px = cell_height_px > 0 ? cell_height_px : replies.cell_height_px;
    const bool cell_size_known = features.cell_width_px > 0 && features.cell_height_px > 0;
    // A kitty terminal scales the picture to the cells itself; sixel pictures are drawn at the
    // cells' size in pixels.
    if (replies.kitty_graphics) {
        features.pixels = pixels::PixelProtocol::Kitty;
    } else if (cell_size_known && replies.sixel) {
        features.pixels = pixels::PixelProtocol::Sixel;
    }
    return features;
}

}  // namespace display::terminal
