#pragma once
// The terminal's answers to the display's questions, noted in TerminalReplies as they arrive.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "display/terminal/input/terminal_input_units.h"

namespace display::terminal::input {

// The answers the display asks for when it starts.
struct TerminalReplies {
    bool primary_attributes = false;           // CSI ? Ps ; ... c arrived
    bool sixel = false;                        // attribute 4 among them
    bool cterm = false;                        // CSI < ... c: a CTerm (SyncTERM) terminal
    std::optional<bool> left_right_margins{};  // DECRPM answer for mode 69: CSI ? 69 ; Ps $ y
    bool kitty_graphics = false;               // ESC _ G ... ; OK ESC \ to a kitty graphics query
    int cell_width_px = 0;                     // CSI 6 ; height ; width t
    int cell_height_px = 0;
    int window_width_px = 0;  // CSI 4 ; height ; width t
    int window_height_px = 0;
    // CSI ? 2 ; 0 ; width ; height S: the area a sixel picture may cover, in pixels, which
    // terminals that tell no cell size (xterm) give as their text area.
    int sixel_area_width_px = 0;
    int sixel_area_height_px = 0;
    std::optional<std::pair<int, int>> cursor_report{};         // CSI row ; column R: the last one
    std::optional<std::pair<int, int>> first_cursor_report{};   // and the first one
    std::optional<std::pair<int, int>> second_cursor_report{};  // and the second one
    int cursor_reports = 0;       // how many cursor position reports have come
    bool palette_answer = false;  // OSC 4 ; n ; rgb:... answers: the terminal keeps a palette
    // The colours of the first 16 palette entries, by ANSI index, that the answers gave: bit n of
    // palette_known says entry n came.
    std::array<std::uint32_t, 16> palette{};  // 0xRRGGBB
    std::uint16_t palette_known = 0;
    friend bool operator==(const TerminalReplies&, const TerminalReplies&) = default;
};

// The longest answer that `questions` may bring, in bytes, or kMaxSequenceLength where that is
// longer: the palette question asks for several entries, which a terminal may answer in one
// string, each colour in any of the forms of X11 colour names.
std::size_t longest_answer_to(std::string_view questions);

// A control sequence that is no key: device attributes, a mode report, a cursor position, a
// window size or the sixel area. Others leave `replies` as it was.
void record_control_sequence_reply(const ControlSequence& sequence, TerminalReplies& replies);

// A whole String unit (ESC, introducer, text, terminator): the kitty graphics answer is noted,
// others are passed over.
void record_string_reply(std::span<const std::uint8_t> unit, TerminalReplies& replies);

}  // namespace display::terminal::input
