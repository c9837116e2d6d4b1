#include "display/terminal/terminal_probe.h"

#include <string_view>

#include "display/terminal/pixels/pixel_protocols.h"

namespace display::terminal {
namespace {

// CTerm's own device attributes; SyncTERM answers CSI < 0 ; ... c.
constexpr std::string_view kAskCterm = "\x1b[<c";
// Whether left and right margins can be set (DECRQM of DECLRMM).
constexpr std::string_view kAskMargins = "\x1b[?69$p";
// The size of a cell in pixels, and of the text area.
constexpr std::string_view kAskCellSize = "\x1b[16t";
constexpr std::string_view kAskWindowSize = "\x1b[14t";
// The area a sixel picture may cover (XTSMGRAPHICS), which xterm tells where its window
// operations, and with them the cell size, are off.
constexpr std::string_view kAskSixelArea = "\x1b[?2;1;0S";
// The terminal's first 16 colours: a terminal that answers keeps a palette that OSC 4 can change,
// and the answers are the colours to put back at the end.
constexpr std::string_view kAskPalette =
    "\x1b]4;0;?;1;?;2;?;3;?;4;?;5;?;6;?;7;?;8;?;9;?;10;?;11;?;12;?;13;?;14;?;15;?\x1b\\";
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
// The cells of CTerm's 80 x 25 screens, where it does not say.
constexpr int kCtermCellWidthPx = 8;
constexpr int kCtermCellHeightPx = 16;
// The largest cell a screen shows (80 columns across a 4K screen's width in a tall font): a caller
// who answers more is broken or hostile, and would have every sixel frame megabytes large.
constexpr int kLargestCellWidthPx = 64;
constexpr int kLargestCellHeightPx = 128;
// The VGA's own cells, for pictures drawn at the cells' size where the terminal gives none.
constexpr int kVgaCellWidthPx = 8;
constexpr int kVgaCellHeightPx = 16;

// Pictures in the first protocol of the table that the terminal answered for, where it needs no
// cell size or the cells' size is known: some terminals scale the picture to the cells themselves,
// others draw it at the cells' size in pixels.
void find_pixels(const input::TerminalReplies& replies, int cell_width_px, int cell_height_px,
                 output::TerminalFeatures& features) {
    features.cell_width_px = cell_width_px > 0 ? cell_width_px : replies.cell_width_px;
    features.cell_height_px = cell_height_px > 0 ? cell_height_px : replies.cell_height_px;
    if (features.cell_width_px > kLargestCellWidthPx ||
        features.cell_height_px > kLargestCellHeightPx)
        features.cell_width_px = features.cell_height_px = 0;
    if (replies.cterm && (features.cell_width_px <= 0 || features.cell_height_px <= 0)) {
        features.cell_width_px = kCtermCellWidthPx;
        features.cell_height_px = kCtermCellHeightPx;
    }
    const bool cell_size_known = features.cell_width_px > 0 && features.cell_height_px > 0;
    for (const pixels::PixelProtocol* protocol : pixels::kPixelProtocols) {
        if (protocol->answered(replies) && (cell_size_known || !protocol->needs_cell_size)) {
            features.pixels = protocol;
            return;
        }
    }
}

// What each picture protocol asks the terminal.
void append_pixels_questions(std::string& questions) {
    for (const pixels::PixelProtocol* protocol : pixels::kPixelProtocols)
        questions.append(protocol->question);
}

}  // namespace

std::string terminal_questions(DisplayKind kind) {
    std::string questions(kAskCterm);
    // A caller's BBS terminal may print what it does not know, so it is asked only what BBS
    // terminals answer; the rest waits for the second round.
    if (kind != DisplayKind::Ansi) {
        questions.append(kAskMargins).append(kAskCellSize).append(kAskWindowSize);
        append_pixels_questions(questions);
    }
    questions.append(kAskDeviceAttributes);
    return questions;
}

std::string all_questions(DisplayKind kind, bool ask_characters) {
    const bool characters = kind == DisplayKind::Ansi && ask_characters;
    std::string questions(characters ? kAskCharacters : kAskCursorPosition);
    return questions.append(terminal_questions(kind));
}

std::string follow_up_questions() {
    std::string questions(kAskPalette);
    append_pixels_questions(questions);
    return questions.append(kAskMargins)
        .append(kAskCellSize)
        .append(kAskWindowSize)
        .append(kAskSixelArea)
        .append(kAskCursorPosition);
}

bool asks_follow_up(DisplayKind kind, const input::TerminalReplies& replies) {
    return kind == DisplayKind::Ansi && (replies.primary_attributes || replies.cterm);
}

input::TerminalReplies ask_terminal(connection::TerminalConnection& connection, DisplayKind kind,
                                    bool ask_characters, int timeout_ms) {
    if (!connection.ask(all_questions(kind, ask_characters), timeout_ms))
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
    if (!asks_follow_up(kind, replies)) return connection.replies();
    // The round ends with the answer to its own cursor position question, which comes after those
    // of the first round, whether or not they have come yet.
    if (!connection.ask(follow_up_questions(), timeout_ms)) return connection.replies();
    connection.read_answers_until(
        timeout_ms, [&replies, positions] { return replies.cursor_reports > positions; });
    return connection.replies();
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

cells::CharacterSet characters_from_replies(CharsetChoice choice,
                                            const input::TerminalReplies& replies) {
    if (choice == CharsetChoice::Utf8) return cells::CharacterSet::Utf8;
    if (choice == CharsetChoice::Cp437 || replies.cursor_reports < kCharacterTestReports)
        return cells::CharacterSet::Cp437;
    const auto before = *replies.first_cursor_report;
    const auto after = *replies.second_cursor_report;
    const bool one_column = after.first == before.first && after.second == before.second + 1;
    return one_column ? cells::CharacterSet::Utf8 : cells::CharacterSet::Cp437;
}

output::TerminalFeatures ansi_features(const input::TerminalReplies& replies,
                                       cells::CharacterSet characters, int cell_width_px,
                                       int cell_height_px) {
    output::TerminalFeatures features =
        features_from_replies(DisplayKind::Ansi, replies, cell_width_px, cell_height_px);
    features.characters = characters;
    return features;
}

output::TerminalFeatures features_from_replies(DisplayKind kind,
                                               const input::TerminalReplies& replies,
                                               int cell_width_px, int cell_height_px) {
    if (kind == DisplayKind::Ansi) {
        output::TerminalFeatures features = output::kPlainAnsiFeatures;
        // A terminal that answers device attributes is of the VT100 line, which scrolls regions.
        features.scroll_region = replies.primary_attributes;
        // A terminal of the VT100 line draws bold in the normal colour, or may: only CTerm and
        // the terminals that answer no device attributes (ANSI.SYS and its kin) brighten it.
        features.bright_as_bold = replies.cterm || !replies.primary_attributes;
        // CTerm takes palette changes, scroll regions and left and right margins.
        if (replies.cterm) {
            features.palette_updates = true;
            features.scroll_region = true;
            features.left_right_margins = true;
        }
        if (replies.palette_answer) features.palette_updates = true;
        features.terminal_palette = replies.palette;
        features.terminal_palette_known = replies.palette_known;
        if (replies.left_right_margins) features.left_right_margins = *replies.left_right_margins;
        find_pixels(replies, cell_width_px, cell_height_px, features);
        return features;
    }
    output::TerminalFeatures features = output::kPlainTerminalFeatures;
    features.left_right_margins = replies.left_right_margins.value_or(false);
    find_pixels(replies, cell_width_px, cell_height_px, features);
    return features;
}

void choose_pixels(PixelsChoice choice, output::TerminalFeatures& features) {
    if (choice.detect) return;
    features.pixels = choice.protocol;
    if (choice.protocol == nullptr || !choice.protocol->needs_cell_size) return;
    if (features.cell_width_px <= 0 || features.cell_height_px <= 0) {
        features.cell_width_px = kVgaCellWidthPx;
        features.cell_height_px = kVgaCellHeightPx;
    }
}

}  // namespace display::terminal
