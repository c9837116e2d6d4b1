#include "display/terminal/input/terminal_replies.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace display::terminal::input {
namespace {

constexpr int kSixelAttribute = 4;
constexpr int kLeftRightMarginMode = 69;
constexpr int kWindowSizeReport = 4;  // CSI 4 ; height ; width t, in pixels
constexpr int kCellSizeReport = 6;    // CSI 6 ; height ; width t, in pixels
constexpr int kSixelGeometry = 2;     // the item of CSI ? item ; status ; width ; height S
constexpr int kGraphicsSuccess = 0;

bool has_parameter(const ControlSequence& sequence, int value) {
    const auto given = std::span(sequence.parameters).first(sequence.parameter_count);
    return std::ranges::find(given, value) != given.end();
}

void record_device_attributes(const ControlSequence& sequence, TerminalReplies& replies) {
    if (sequence.private_marker == '?') {
        replies.primary_attributes = true;
        replies.sixel = replies.sixel || has_parameter(sequence, kSixelAttribute);
    } else if (sequence.private_marker == '<') {
        replies.cterm = true;
    }
}

// DECRPM: 1 and 2 say the mode is set or reset, so it exists; 0 (unknown), 3 and 4 (fixed) say
// the terminal will not switch it on.
void record_mode_report(const ControlSequence& sequence, TerminalReplies& replies) {
    if (sequence.private_marker != '?' || sequence.parameter_count < 2) return;
    if (sequence.parameter(0) != kLeftRightMarginMode) return;
    const int state = sequence.parameter(1);
    replies.left_right_margins = state == 1 || state == 2;
}

void record_window_report(const ControlSequence& sequence, TerminalReplies& replies) {
    if (sequence.private_marker != 0 || sequence.parameter_count < 3) return;
    const int height = sequence.parameter(1);
    const int width = sequence.parameter(2);
    if (sequence.parameter(0) == kWindowSizeReport) {
        replies.window_height_px = height;
        replies.window_width_px = width;
    } else if (sequence.parameter(0) == kCellSizeReport) {
        replies.cell_height_px = height;
        replies.cell_width_px = width;
    }
}

// Only a successful answer about the sixel geometry: mlterm answers that question with an
// error about another item.
void record_graphics_attributes(const ControlSequence& sequence, TerminalReplies& replies) {
    if (sequence.private_marker != '?' || sequence.parameter_count < 4) return;
    if (sequence.parameter(0) != kSixelGeometry || sequence.parameter(1) != kGraphicsSuccess)
        return;
    replies.sixel_area_width_px = sequence.parameter(2);
    replies.sixel_area_height_px = sequence.parameter(3);
}

void record_cursor_report(const ControlSequence& sequence, TerminalReplies& replies) {
    if (sequence.private_marker != 0 && sequence.private_marker != '?') return;
    if (sequence.parameter_count < 2) return;
    replies.cursor_report = {sequence.parameter(0), sequence.parameter(1)};
    if (replies.cursor_reports == 0) replies.first_cursor_report = replies.cursor_report;
    if (replies.cursor_reports == 1) replies.second_cursor_report = replies.cursor_report;
    ++replies.cursor_reports;
}

// The text between the introducer and the terminator.
std::string_view string_text(std::span<const std::uint8_t> unit) {
    const std::size_t terminator = unit.back() == '\\' ? 2 : 1;
    return {reinterpret_cast<const char*>(unit.data()) + 2, unit.size() - 2 - terminator};
}

// A colour component of 1 to 4 hexadecimal digits, scaled to 0-255 as X11 colour names are.
std::optional<std::uint32_t> hex_component(std::string_view digits) {
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    std::uint32_t value = 0;
    for (const char digit : digits) {
        const int nibble = digit >= '0' && digit <= '9'   ? digit - '0'
                           : digit >= 'a' && digit <= 'f' ? digit - 'a' + 10
                           : digit >= 'A' && digit <= 'F' ? digit - 'A' + 10
                                                          : -1;
        if (nibble < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(nibble);
    }
    const std::uint32_t full = (1u << (4 * digits.size())) - 1;
    return (value * 255 + full / 2) / full;
}

// "rgb:R/G/B" as 0xRRGGBB.
std::optional<std::uint32_t> rgb_colour(std::string_view spec) {
    if (!spec.starts_with("rgb:")) return std::nullopt;
    spec.remove_prefix(4);
    std::uint32_t rgb = 0;
    for (int component = 0; component < 3; ++component) {
        const std::size_t slash = component < 2 ? spec.find('/') : spec.size();
        if (slash == std::string_view::npos) return std::nullopt;
        const auto value = hex_component(spec.substr(0, slash));
        if (!value) return std::nullopt;
        rgb = rgb << 8 | *value;
        spec.remove_prefix(std::min(slash + 1, spec.size()));
    }
    return rgb;
}

// OSC 4 answers: "4;n;rgb:..." with more "n;rgb:..." pairs where the terminal joins them.
void record_palette_answer(std::string_view text, TerminalReplies& replies) {
    replies.palette_answer = true;
    text.remove_prefix(2);
    while (!text.empty()) {
        const std::size_t index_end = text.find(';');
        if (index_end == std::string_view::npos) return;
        const std::size_t spec_end = std::min(text.find(';', index_end + 1), text.size());
        const std::string_view index = text.substr(0, index_end);
        const auto colour = rgb_colour(text.substr(index_end + 1, spec_end - index_end - 1));
        if (index.size() <= 2 && !index.empty() &&
            std::ranges::all_of(index, [](char c) { return c >= '0' && c <= '9'; }) && colour) {
            const int n = std::stoi(std::string(index));
            if (n < 16) {
                replies.palette[static_cast<std::size_t>(n)] = *colour;
                replies.palette_known = static_cast<std::uint16_t>(replies.palette_known | 1u << n);
            }
        }
        text.remove_prefix(std::min(spec_end + 1, text.size()));
    }
}

// The palette question, "ESC ] 4 ; n ; ? ; ... ST", and the room for one entry of its answer:
// "; n ; " and the colour, whose longest X11 forms (rgbi: and the CIE forms with their decimals)
// take about 40 characters.
constexpr std::string_view kPaletteQuestion = "\x1b]4;";
constexpr std::size_t kPaletteEntryAnswerRoom = 48;
constexpr std::size_t kStringAnswerFrame = 6;  // ESC ] 4 and the terminator, with room to spare

}  // namespace

std::size_t longest_answer_to(std::string_view questions) {
    std::size_t longest = kMaxSequenceLength;
    for (std::size_t at = questions.find(kPaletteQuestion); at != std::string_view::npos;
         at = questions.find(kPaletteQuestion, at + 1)) {
        const std::size_t end = std::min(questions.find('\x1b', at + 1), questions.size());
        const auto entries = static_cast<std::size_t>(
            std::count(questions.begin() + static_cast<std::ptrdiff_t>(at),
                       questions.begin() + static_cast<std::ptrdiff_t>(end), '?'));
        longest = std::max(longest, kStringAnswerFrame + entries * kPaletteEntryAnswerRoom);
    }
    return longest;
}

void record_control_sequence_reply(const ControlSequence& sequence, TerminalReplies& replies) {
    if (!sequence.well_formed) return;
    if (sequence.final == 'c' && sequence.intermediate == 0) {
        record_device_attributes(sequence, replies);
    } else if (sequence.final == 'y' && sequence.intermediate == '$') {
        record_mode_report(sequence, replies);
    } else if (sequence.final == 't' && sequence.intermediate == 0) {
        record_window_report(sequence, replies);
    } else if (sequence.final == 'R' && sequence.intermediate == 0) {
        record_cursor_report(sequence, replies);
    } else if (sequence.final == 'S' && sequence.intermediate == 0) {
        record_graphics_attributes(sequence, replies);
    }
}

// A kitty graphics answer is ESC _ G keys ; message ESC \, the message OK on success; a palette
// answer is ESC ] 4 ; n ; rgb:rr/gg/bb with its terminator.
void record_string_reply(std::span<const std::uint8_t> unit, TerminalReplies& replies) {
    if (unit[1] == ']') {
        if (string_text(unit).starts_with("4;")) record_palette_answer(string_text(unit), replies);
        return;
    }
    if (unit[1] != '_') return;
    const std::string_view text = string_text(unit);
    if (!text.starts_with('G')) return;
    const std::size_t semicolon = text.find(';');
    if (semicolon != std::string_view::npos && text.substr(semicolon + 1) == "OK") {
        replies.kitty_graphics = true;
    }
}

}  // namespace display::terminal::input
