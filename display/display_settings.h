#pragma once
// display/ holds what every display shares for a run: these settings, the run loop, scripted
// keys, the snapshot schedule and stop signals; the folders below it hold the displays.
//
// What the environment asks of every display, checked before anything runs: which display, the
// keys to press, the snapshots and the recording. Each display parses its own settings beside it
// (window/window_settings.h, terminal/terminal_settings.h). Parsing takes the variables' values as
// strings and gives settings or a one-line message that names the variable; only the launcher
// reads the environment.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/quoted_value.h"
#include "common/result.h"

namespace display {

inline constexpr char kDisplayVariable[] = "ADVERT_DISPLAY";
inline constexpr char kKeysVariable[] = "ADVERT_KEYS";
// The latest machine time a scripted key may be pressed at: a day.
inline constexpr std::uint64_t kLatestKeyMs = 24ull * 60 * 60 * 1000;
inline constexpr char kSnapshotsVariable[] = "ADVERT_SNAPSHOTS";
inline constexpr char kSnapshotDirVariable[] = "ADVERT_SNAPSHOT_DIR";
inline constexpr char kRecordVariable[] = "ADVERT_RECORD";

// The displays that can show the machine.
enum class DisplayKind : std::uint8_t {
    Headless,  // no picture on the host: virtual time, scripted keys, snapshot files
    Terminal,  // a modern terminal: UTF-8 text in 24-bit colour, pixels where it offers them
    Ansi,      // a BBS caller's terminal: code page 437 bytes in the 16 ANSI colours
    Window,    // a desktop window
    // Not said: the launcher looks at standard output and picks the terminal or the ANSI display.
    Automatic,
};

// The variables as found; unset and empty both mean "not given".
struct DisplayEnvironment {
    std::optional<std::string> display = {};
    std::optional<std::string> keys = {};
    std::optional<std::string> snapshots = {};
    std::optional<std::string> snapshot_dir = {};
    std::optional<std::string> record = {};
};

struct ScriptedKey {
    std::uint64_t at_ms = 0;  // machine time since power-on
    std::uint16_t key = 0;    // scan code high, character low
    friend bool operator==(const ScriptedKey&, const ScriptedKey&) = default;
};

// The keys to press and the pictures to take. Every display takes its snapshots; a display that
// shows the machine to a person runs on the virtual clock with these keys alone when they are
// given.
struct ScriptSettings {
    bool keys_given = false;             // ADVERT_KEYS set and not empty
    std::vector<ScriptedKey> keys = {};  // in time order; keys of the same time in listed order
    std::vector<std::uint64_t> snapshot_ms = {};  // strictly increasing
    std::filesystem::path snapshot_dir = ".";
    // ADVERT_RECORD: the whole run, as an animated GIF (headless) or an asciicast, FILE.cast (the
    // terminal and ANSI displays, with keys given); empty for none.
    std::filesystem::path record_path = {};
};

struct DisplaySettings {
    DisplayKind kind = DisplayKind::Headless;
    ScriptSettings script;
};

// ADVERT_KEYS: "MS:KEY,MS:KEY,..." with times that never decrease; KEY is a name of key_names.h
// or one printable character (a comma too: "100:,").
bbs::MessageResult<std::vector<ScriptedKey>> parse_key_script(const std::string& text);
// ADVERT_SNAPSHOTS: "MS,MS,..." strictly increasing.
bbs::MessageResult<std::vector<std::uint64_t>> parse_snapshot_times(const std::string& text);
// ADVERT_DISPLAY: "terminal", "ansi", "window" or "headless"; unset, Automatic.
bbs::MessageResult<DisplayKind> parse_display_kind(const std::optional<std::string>& name);
bbs::MessageResult<DisplaySettings> parse_display_settings(const DisplayEnvironment& environment);

// For the displays' own settings: the one-line message of a refused value, and a number of
// decimal digits only (no sign, no blanks) small enough to be counted in microseconds.
bbs::Unexpected<bbs::ErrorMessage> refused_setting(const char* variable, const std::string& what);
std::optional<std::uint64_t> parse_whole_number(std::string_view text);

// A value that names one of a few choices, exactly as written; unset or empty, `unset`. Any other
// is refused as "unknown WHAT "VALUE" (known: NAME, ...)", the names in the order given.
template <typename Choice>
struct NamedChoice {
    std::string_view name;
    Choice choice;
};
template <typename Choice, std::size_t N>
bbs::MessageResult<Choice> parse_named_choice(const char* variable,
                                              const std::optional<std::string>& value, Choice unset,
                                              std::string_view what,
                                              const std::array<NamedChoice<Choice>, N>& names) {
    if (!value || value->empty()) return unset;
    std::string known;
    for (const NamedChoice<Choice>& named : names) {
        if (*value == named.name) return named.choice;
        known += (known.empty() ? "" : ", ") + std::string(named.name);
    }
    return refused_setting(variable, "unknown " + std::string(what) + " " +
                                         bbs::quoted_value(*value) + " (known: " + known + ")");
}
inline constexpr std::uint64_t kMaxWholeNumber = std::numeric_limits<std::uint64_t>::max() / 1000;

// A recording of the terminal displays: an asciicast.
inline constexpr char kAsciicastSuffix[] = ".cast";
bool names_asciicast(const std::filesystem::path& path);

// The checks that need the file system: the snapshot directory must exist and be a directory; a
// recording must go into an existing directory and must not be one itself.
bbs::MessageResult<> check_snapshot_dir(const std::filesystem::path& dir);
bbs::MessageResult<> check_record_path(const std::filesystem::path& path);

}  // namespace display
