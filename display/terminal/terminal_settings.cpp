#include "display/terminal/terminal_settings.h"

#include "display/environment_value.h"
#include "display/quoted_value.h"

namespace display::terminal {
namespace {

Result<CharsetChoice> parse_charset(const std::optional<std::string>& text) {
    static constexpr std::array<NamedChoice<CharsetChoice>, 2> kNames = {{
        {"cp437", CharsetChoice::Cp437},
        {"utf-8", CharsetChoice::Utf8},
    }};
    return parse_named_choice(kCharsetVariable, text, CharsetChoice::Detect, "character set",
                              kNames);
}

Result<TelnetChoice> parse_telnet(const std::optional<std::string>& text) {
    static constexpr std::array<NamedChoice<TelnetChoice>, 2> kNames = {{
        {"yes", TelnetChoice::Yes},
        {"no", TelnetChoice::No},
    }};
    return parse_named_choice(kTelnetVariable, text, TelnetChoice::Auto, "value", kNames);
}

// Whole seconds, digits only; they become microseconds inside the display.
Result<std::optional<std::uint64_t>> parse_idle(const std::optional<std::string>& text) {
    if (!is_set(text)) return std::optional<std::uint64_t>{};
    const auto seconds = parse_whole_number(*text);
    if (!seconds || *seconds > kMaxWholeNumber / 1000) {
        return refused_setting(
            kIdleVariable,
            quoted_value(*text) + " is not a number of seconds (digits only; 0 for no limit)");
    }
    return std::optional<std::uint64_t>{*seconds};
}

Result<RecordedPixels> parse_pixels(const std::optional<std::string>& name) {
    static constexpr std::array<NamedChoice<RecordedPixels>, 2> kNames = {{
        {"sixel", RecordedPixels::Sixel},
        {"kitty", RecordedPixels::Kitty},
    }};
    return parse_named_choice(kPixelsVariable, name, RecordedPixels::None, "picture protocol",
                              kNames);
}

}  // namespace

Result<TerminalSettings> parse_terminal_settings(const TerminalEnvironment& environment) {
    TerminalSettings settings;
    BBS_TRY_LET(charset, parse_charset(environment.charset));
    settings.charset = *charset;
    BBS_TRY_LET(telnet, parse_telnet(environment.telnet));
    settings.telnet = *telnet;
    BBS_TRY_LET(idle, parse_idle(environment.idle));
    settings.idle_seconds = *idle;
    return settings;
}

Result<RecordedPixels> parse_recorded_pixels(const std::optional<std::string>& name,
                                             const DisplaySettings& shared) {
    BBS_TRY_LET(pixels, parse_pixels(name));
    if (*pixels != RecordedPixels::None &&
        (shared.kind != DisplayKind::Terminal || !shared.script.keys_given)) {
        const std::string wanted = std::string(kDisplayVariable) + "=terminal and " + kKeysVariable;
        return refused_setting(
            kPixelsVariable,
            "only a scripted run of the terminal display writes pixels (set " + wanted + ")");
    }
    return *pixels;
}

}  // namespace display::terminal
