#pragma once
// Asking a terminal what it is and what it can do, before the display starts: the questions go
// out in one write, device attributes last, since every terminal answers those; the answers are
// awaited for a short while. Keys typed meanwhile are kept for the program.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "display/display_settings.h"
#include "display/terminal/input/terminal_input.h"
#include "display/terminal/output/terminal_features.h"
#include "display/terminal/terminal_link.h"

namespace display::terminal {

// The questions for a display of this kind; xterm_like when TERM names a terminal of the xterm
// line.
std::string terminal_questions(DisplayKind kind, bool xterm_like);

// Sends the questions and waits up to timeout_ms for the device attributes to come back (the
// other answers come before them). Keys typed meanwhile go to `keys`.
input::TerminalReplies ask_terminal(TerminalLink& link, DisplayKind kind, bool xterm_like,
                                    input::TerminalInputDecoder& decoder,
                                    std::vector<std::uint16_t>& keys, int timeout_ms);

// Reads and takes apart what the terminal sends until `answered` holds, the input ends or
// timeout_ms have passed. Keys typed meanwhile go to `keys`.
void read_answers_until(TerminalLink& link, input::TerminalInputDecoder& decoder,
                        std::vector<std::uint16_t>& keys, int timeout_ms,
                        const std::function<bool()>& answered);

bool is_xterm_type(const std::optional<std::string>& term);
// TERM values of BBS terminals, which take code page 437 and ANSI colour.
bool is_bbs_terminal_type(const std::optional<std::string>& term);

// Terminal or Ansi, for a display not chosen by the user: standard output that is no terminal is a
// caller's connection; a BBS terminal type or a CTerm answer is a BBS terminal.
DisplayKind choose_terminal_kind(bool output_is_terminal, const std::optional<std::string>& term,
                                 const input::TerminalReplies& replies);

// What the terminal offers, from its answers; pixel_size is the terminal's cell size in pixels
// where the kernel knows it (0 x 0 otherwise).
output::TerminalFeatures features_from_replies(DisplayKind kind,
                                               const input::TerminalReplies& replies,
                                               int cell_width_px, int cell_height_px);

}  // namespace display::terminal
