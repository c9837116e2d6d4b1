#include "display/terminal/terminal_settings.h"

#include <array>
#include <cstddef>

#include "common/environment_value.h"
#include "common/quoted_value.h"
#include "display/terminal/door/drop_file.h"
#include "display/terminal/pixels/pixel_protocols.h"

namespace display::terminal {
namespace {

bbs::MessageResult<CharsetChoice> parse_charset(const std::optional<std::string>& text) {
    static constexpr std::array<NamedChoice<CharsetChoice>, 2> kNames = {{
        {"cp437", CharsetChoice::Cp437},
        {"utf-8", CharsetChoice::Utf8},
    }};
    return parse_named_choice(kCharsetVariable, text, CharsetChoice::Detect, "character set",
                              kNames);
}

bbs::MessageResult<TelnetChoice> parse_telnet(const std::optional<std::string>& text) {
    static constexpr std::array<NamedChoice<TelnetChoice>, 2> kNames = {{
        {"yes", TelnetChoice::Yes},
        {"no", TelnetChoice::No},
    }};
    return parse_named_choice(kTelnetVariable, text, TelnetChoice::Auto, "value", kNames);
}

// Whole seconds, digits only; they become microseconds inside the display.
bbs::MessageResult<std::optional<std::uint64_t>> parse_idle(
    const std::optional<std::string>& text) {
    if (!bbs::is_set(text)) return std::optional<std::uint64_t>{};
    const auto seconds = parse_whole_number(*text);
    if (!seconds || *seconds > kMaxWholeNumber / 1000) {
        return refused_setting(
            kIdleVariable,
            bbs::quoted_value(*text) + " is not a number of seconds (digits only; 0 for no limit)");
    }
    return std::optional<std::uint64_t>{*seconds};
}

// "none", or the name of one of the protocols.
bbs::MessageResult<PixelsChoice> parse_pixels(const std::optional<std::string>& name) {
    std::array<NamedChoice<PixelsChoice>, pixels::kPixelProtocols.size() + 1> names{};
    names[0] = {"none", {.detect = false}};
    for (std::size_t i = 0; i < pixels::kPixelProtocols.size(); ++i) {
        const pixels::PixelProtocol* protocol = pixels::kPixelProtocols[i];
        names[i + 1] = {protocol->setting_name, {.detect = false, .protocol = protocol}};
    }
    return parse_named_choice(kPixelsVariable, name, PixelsChoice{}, "picture protocol", names);
}

bool is_terminal_display(const DisplaySettings& shared) {
    return shared.kind == DisplayKind::Terminal || shared.kind == DisplayKind::Ansi ||
           shared.kind == DisplayKind::Automatic;
}

}  // namespace

bbs::MessageResult<TerminalSettings> parse_terminal_settings(
    const TerminalEnvironment& environment) {
    TerminalSettings settings;
    BBS_TRY_LET(charset, parse_charset(environment.charset));
    settings.charset = charset;
    BBS_TRY_LET(telnet, parse_telnet(environment.telnet));
    settings.telnet = telnet;
    BBS_TRY_LET(idle, parse_idle(environment.idle));
    settings.idle_seconds = idle;
    return settings;
}

bbs::MessageResult<PixelsChoice> parse_terminal_pixels(const std::optional<std::string>& name,
                                                       const DisplaySettings& shared) {
    BBS_TRY_LET(pixels, parse_pixels(name));
    if (!pixels.detect && !is_terminal_display(shared)) {
        return refused_setting(kPixelsVariable,
                               "only the terminal and ANSI displays send pictures (set " +
                                   std::string(kDisplayVariable) + "=terminal or ansi)");
    }
    return pixels;
}

bbs::MessageResult<std::optional<std::string>> parse_terminal_drop_file(
    const std::optional<std::string>& path, const DisplaySettings& shared) {
    if (!bbs::is_set(path)) return std::optional<std::string>{};
    if (!is_terminal_display(shared)) {
        return refused_setting(door::kDropFileVariable,
                               "only the terminal and ANSI displays run as a door (set " +
                                   std::string(kDisplayVariable) + "=ansi)");
    }
    return path;
}

}  // namespace display::terminal
