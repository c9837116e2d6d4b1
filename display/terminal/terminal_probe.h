#pragma once
// Asking a terminal what it is and what it can do, before the display starts: the questions go
// out in one write, device attributes last, since every terminal of the VT100 line answers those;
// the answers are awaited for a short while. The first question is the cursor position, which
// terminals of the ANSI.SYS line answer too; on the ANSI display it is asked before and after one
// UTF-8 character, so that the cursor's move tells a UTF-8 terminal (one column) from a
// single-byte one. Keys typed meanwhile are kept for the program.

#include <optional>
#include <string>

#include "display/terminal/connection/terminal_connection.h"
#include "display/terminal/input/terminal_replies.h"
#include "display/terminal/output/terminal_features.h"
#include "display/terminal/terminal_settings.h"

namespace display::terminal {

// The questions for a display of this kind.
std::string terminal_questions(DisplayKind kind);

// The questions terminal_questions() gives, after the cursor position question (on the ANSI
// display with ask_characters, the UTF-8 test: the position before and after one character, at
// the top-left cell, which the first frame clears).
std::string all_questions(DisplayKind kind, bool ask_characters);

// The ANSI display's second round, for a caller whose terminal answered the first as one of the
// VT100 line or CTerm, which pass over what they do not know: its palette, the picture protocols'
// questions, left and right margins, the cell and window size and the sixel area in pixels; then
// the cursor position, which every terminal answers, so that its answer ends the round whatever
// was left unanswered.
std::string follow_up_questions();

// Whether the ANSI display asks a caller the second round.
bool asks_follow_up(DisplayKind kind, const input::TerminalReplies& replies);

// Sends the telnet offer where the session is on, then the questions, and waits up to timeout_ms
// for the device attributes to come back (the other answers come before them), or for the cursor
// positions and a moment more where the terminal answers those alone; then, where
// asks_follow_up() says so, the second round, up to timeout_ms for its cursor position. Keys
// typed meanwhile wait in the connection for the program.
input::TerminalReplies ask_terminal(connection::TerminalConnection& connection, DisplayKind kind,
                                    bool ask_characters, int timeout_ms);

// TERM values of BBS terminals, which take code page 437 and ANSI colour.
bool is_bbs_terminal_type(const std::optional<std::string>& term);

// Terminal or Ansi, for a display not chosen by the user: standard output that is no terminal is a
// caller's connection; a BBS terminal type or a CTerm answer is a BBS terminal.
DisplayKind choose_terminal_kind(bool output_is_terminal, const std::optional<std::string>& term,
                                 const input::TerminalReplies& replies);

// What the ANSI display sends: as the setting says, or UTF-8 where the cursor moved one column
// over the test character, code page 437 otherwise (no answer included).
cells::CharacterSet characters_from_replies(CharsetChoice choice,
                                            const input::TerminalReplies& replies);

// What the terminal offers, from its answers; cell_width_px x cell_height_px is the terminal's
// cell size in pixels where the kernel or the window's size in pixels tells it (0 x 0
// otherwise). The ANSI display's features come from the caller's answers alone, whatever TERM
// the BBS runs the door with: the bright colours as bold for CTerm and for a terminal that answers
// no device attributes, palette changes for CTerm and for a terminal that answered the palette
// question, pictures for one that answered for a picture protocol (pixels/pixel_protocols.h).
output::TerminalFeatures features_from_replies(DisplayKind kind,
                                               const input::TerminalReplies& replies,
                                               int cell_width_px, int cell_height_px);

// The ANSI display's features for a caller whose terminal takes `characters`.
output::TerminalFeatures ansi_features(const input::TerminalReplies& replies,
                                       cells::CharacterSet characters, int cell_width_px,
                                       int cell_height_px);

// ADVERT_PIXELS over what the terminal answered: none, or the protocol given, a protocol that
// draws at the cells' size in cells of the size the terminal gave or else the VGA's 8 x 16.
void choose_pixels(PixelsChoice choice, output::TerminalFeatures& features);

}  // namespace display::terminal
