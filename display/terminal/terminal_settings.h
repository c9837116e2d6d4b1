#pragma once
// The terminal displays' own settings, checked with the others before anything runs: the
// characters and telnet of the caller's connection, how long a silent caller is waited for, and
// the pictures of a scripted run.

#include <cstdint>
#include <optional>
#include <string>

#include "common/result.h"
#include "display/display_settings.h"
#include "display/terminal/pixels/pixel_protocol.h"

namespace display::terminal {

inline constexpr char kCharsetVariable[] = "ADVERT_CHARSET";
inline constexpr char kTelnetVariable[] = "ADVERT_TELNET";
inline constexpr char kPixelsVariable[] = "ADVERT_PIXELS";
inline constexpr char kIdleVariable[] = "ADVERT_IDLE";

// The characters the ANSI display sends: found out from the caller's terminal, or as said.
enum class CharsetChoice : std::uint8_t { Detect, Cp437, Utf8 };

// Whether the terminal displays speak telnet on the caller's connection: once the caller sends a
// telnet command, from the start (the advert is the telnet end), or never.
enum class TelnetChoice : std::uint8_t { Auto, Yes, No };

// The pictures the terminal displays send for the mode 0x13 screens: as the terminal's answers
// say (detect), or in the protocol given, none (nullptr) for the cells.
struct PixelsChoice {
    bool detect = true;
    const pixels::PixelProtocol* protocol = nullptr;
    friend bool operator==(const PixelsChoice&, const PixelsChoice&) = default;
};

// How long the ANSI display waits for a caller who types nothing, when ADVERT_IDLE does not say;
// the terminal display waits for ever.
inline constexpr std::uint64_t kAnsiIdleSeconds = 300;

// The variables as found; unset and empty both mean "not given".
struct TerminalEnvironment {
    std::optional<std::string> charset = {};
    std::optional<std::string> telnet = {};
    std::optional<std::string> pixels = {};
    std::optional<std::string> idle = {};
    std::optional<std::string> drop_file = {};
};

struct TerminalSettings {
    CharsetChoice charset = CharsetChoice::Detect;  // ADVERT_CHARSET: "cp437" or "utf-8"
    TelnetChoice telnet = TelnetChoice::Auto;       // ADVERT_TELNET: "yes" or "no"
    // ADVERT_IDLE: a caller who has typed nothing for this many seconds is let go; 0 never. Not
    // given: the display's own default.
    std::optional<std::uint64_t> idle_seconds = {};
    // ADVERT_PIXELS: "none" for the cells, or a protocol's name (pixels/pixel_protocols.h) for
    // the mode 0x13 screens as pictures of that protocol, whatever the terminal answers; unset, as
    // the terminal answers (a scripted run asks nothing: the cells).
    PixelsChoice pixels = {};
    // ADVERT_DROPFILE: the drop file the BBS wrote for this call (door/drop_file.h); read when
    // the run starts, before anything goes to the caller.
    std::optional<std::string> drop_file_path = {};
};

// The character set, telnet and the idle time. The pixels are left for parse_terminal_pixels, as
// they depend on the shared settings.
bbs::MessageResult<TerminalSettings> parse_terminal_settings(
    const TerminalEnvironment& environment);

// ADVERT_PIXELS and ADVERT_DROPFILE, which only the terminal and ANSI displays take.
bbs::MessageResult<PixelsChoice> parse_terminal_pixels(const std::optional<std::string>& name,
                                                       const DisplaySettings& shared);
bbs::MessageResult<std::optional<std::string>> parse_terminal_drop_file(
    const std::optional<std::string>& path, const DisplaySettings& shared);

}  // namespace display::terminal
