#pragma once
// What the environment asks of the display, checked before anything runs. Parsing takes the
// variables' values as strings and gives settings or a one-line message that names the variable;
// only the launcher reads the environment.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pc/display/status.h"

namespace pc::display {

inline constexpr char kDisplayVariable[] = "ADVERT_DISPLAY";
inline constexpr char kKeysVariable[] = "ADVERT_KEYS";
inline constexpr char kSnapshotsVariable[] = "ADVERT_SNAPSHOTS";
inline constexpr char kSnapshotDirVariable[] = "ADVERT_SNAPSHOT_DIR";

// The displays that can show the machine. A terminal and a window join this list later.
enum class DisplayKind : std::uint8_t {
    Headless,  // no picture on the host: virtual time, scripted keys, snapshot files
};

// The variables as found; unset and empty both mean "not given".
struct DisplayEnvironment {
    std::optional<std::string> display = {};
    std::optional<std::string> keys = {};
    std::optional<std::string> snapshots = {};
    std::optional<std::string> snapshot_dir = {};
};

struct ScriptedKey {
    std::uint64_t at_ms = 0;  // machine time since power-on
    std::uint16_t key = 0;    // scan code high, character low
    friend bool operator==(const ScriptedKey&, const ScriptedKey&) = default;
};

struct HeadlessSettings {
    std::vector<ScriptedKey> keys = {};  // in time order; keys of the same time in listed order
    std::vector<std::uint64_t> snapshot_ms = {};  // strictly increasing
    std::filesystem::path snapshot_dir = ".";
};

struct DisplaySettings {
    DisplayKind kind = DisplayKind::Headless;
    HeadlessSettings headless;
};

// ADVERT_KEYS: "MS:KEY,MS:KEY,..." with times that never decrease; KEY is a name of key_names.h
// or one printable character (a comma too: "100:,").
Result<std::vector<ScriptedKey>> parse_key_script(const std::string& text);
// ADVERT_SNAPSHOTS: "MS,MS,..." strictly increasing.
Result<std::vector<std::uint64_t>> parse_snapshot_times(const std::string& text);
Result<DisplaySettings> parse_display_settings(const DisplayEnvironment& environment);

// The one check that needs the file system: the snapshot directory must exist and be a directory.
Status check_snapshot_dir(const std::filesystem::path& dir);

}  // namespace pc::display
