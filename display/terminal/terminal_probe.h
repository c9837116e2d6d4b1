#pragma once
// Asking a terminal what it is and what it can do, before the display starts: the questions go
// out in one write, device attributes last, since every terminal of the VT100 line answers those;
// the answers are awaited for a short while. The first question is the cursor position, which
// terminals of the ANSI.SYS line answer too; on the ANSI display it is asked before and after one
// UTF-8 character, so that the cursor's move tells a UTF-8 terminal (one column) from a
// single-byte one. Keys typed meanwhile are kept for the program.

#include <optional>
#include <string>

#include "display/terminal/input/terminal_replies.h"
#include "display/terminal/output/terminal_features.h"
#include "display/terminal/terminal_connection.h"
#include "display/terminal/terminal_settings.h"

namespace display::terminal {

// The questions for a display of this kind; xterm_like when TERM names a terminal of the xterm
// line.
std::string terminal_questions(DisplayKind kind, bool xterm_like);

// The questions terminal_questions() gives, after the cursor position question (on the ANSI
// display with ask_characters, the UTF-8 test: the position before and after one character, at
// the top-left cell, which the first frame clears).
std::string all_questions(DisplayKind kind, bool xterm_like, bool ask_characters);

// Sends the telnet offer where the session is on, then the questions, and waits up to timeout_ms
// for the device attributes to come back (the other answers come before them), or for the cursor
// positions and a moment more where the terminal answers those alone. Keys typed meanwhile wait in
// the connection for the program.
input::TerminalReplies ask_terminal(TerminalConnection& connection, DisplayKind kind,
                                    bool xterm_like, bool ask_characters, int timeout_ms);

bool is_xterm_type(const std::optional<std::string>& term);
// TERM values of BBS terminals, which take code page 437 and ANSI colour.
bool is_bbs_terminal_type(const std::optional<std::string>& term);

// Terminal or Ansi, for a display not chosen by the user: standard output that is no terminal is a
// caller's connection; a BBS terminal type or a CTerm answer is a BBS terminal.
DisplayKind choose_terminal_kind(bool output_is_terminal, const std::optional<std::string>& term,
                                 const input::TerminalReplies& replies);

// TERM values that say the terminal takes 24-bit colour.
bool is_direct_colour_type(const std::optional<std::string>& term);

// What the ANSI display sends: as the setting says, or UTF-8 where the cursor moved one column
// over the test character, code page 437 otherwise (no answer included).
cells::CharacterSet characters_from_replies(CharsetChoice choice,
                                            const input::TerminalReplies& replies);

// What the terminal offers, from its answers; pixel_size is the terminal's cell size in pixels
// where the kernel knows it (0 x 0 otherwise).
output::TerminalFeatures features_from_replies(DisplayKind kind,
                                               const input::TerminalReplies& replies,
                                               int cell_width_px, int cell_height_px);

// The ANSI display's features for a caller whose terminal takes `characters`: a UTF-8 terminal
// gets 24-bit colour where direct_colour says it takes them, the 16 colours otherwise.
output::TerminalFeatures ansi_features(const input::TerminalReplies& replies,
                                       cells::CharacterSet characters, bool direct_colour);

}  // namespace display::terminal
