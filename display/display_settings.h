#pragma once
// display/ holds what every display shares for a run: these settings, the run loop, scripted
// keys, the snapshot schedule and stop signals; the folders below it hold the displays.
//
// What the environment asks of the display, checked before anything runs. Parsing takes the
// variables' values as strings and gives settings or a one-line message that names the variable;
// only the launcher reads the environment.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "display/status.h"

namespace display {

inline constexpr char kDisplayVariable[] = "ADVERT_DISPLAY";
inline constexpr char kKeysVariable[] = "ADVERT_KEYS";
inline constexpr char kSnapshotsVariable[] = "ADVERT_SNAPSHOTS";
inline constexpr char kSnapshotDirVariable[] = "ADVERT_SNAPSHOT_DIR";
inline constexpr char kAspectVariable[] = "ADVERT_ASPECT";
inline constexpr char kRecordVariable[] = "ADVERT_RECORD";
inline constexpr char kCharsetVariable[] = "ADVERT_CHARSET";
inline constexpr char kTelnetVariable[] = "ADVERT_TELNET";
inline constexpr char kPixelsVariable[] = "ADVERT_PIXELS";
inline constexpr char kIdleVariable[] = "ADVERT_IDLE";

// The displays that can show the machine.
enum class DisplayKind : std::uint8_t {
    Headless,  // no picture on the host: virtual time, scripted keys, snapshot files
    Terminal,  // a modern terminal: UTF-8 text in 24-bit colour, pixels where it offers them
    Ansi,      // a BBS caller's terminal: code page 437 bytes in the 16 ANSI colours
    Window,    // a desktop window
    // Not said: the launcher looks at standard output and picks the terminal or the ANSI display.
    Automatic,
};

// The pictures a scripted terminal run writes for its mode 0x13 screens: none (cells), sixel or
// kitty graphics.
enum class RecordedPixels : std::uint8_t { None, Sixel, Kitty };

// The shape of the window's picture.
enum class Aspect : std::uint8_t {
    SquarePixels,  // 720 x 400 text, 640 x 400 graphics
    FourByThree,   // as a VGA monitor showed both modes
};

// The characters the ANSI display sends: found out from the caller's terminal, or as said.
enum class CharsetChoice : std::uint8_t { Detect, Cp437, Utf8 };

// Whether the terminal displays speak telnet on the caller's connection: once the caller sends a
// telnet command, from the start (the advert is the telnet end), or never.
enum class TelnetChoice : std::uint8_t { Auto, Yes, No };

// The variables as found; unset and empty both mean "not given".
struct DisplayEnvironment {
    std::optional<std::string> display = {};
    std::optional<std::string> keys = {};
    std::optional<std::string> snapshots = {};
    std::optional<std::string> snapshot_dir = {};
    std::optional<std::string> aspect = {};
    std::optional<std::string> record = {};
    std::optional<std::string> charset = {};
    std::optional<std::string> telnet = {};
    std::optional<std::string> pixels = {};
    std::optional<std::string> idle = {};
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
    // ADVERT_PIXELS: the picture protocol of the terminal a scripted terminal run writes for, so
    // that its mode 0x13 screens go out as pixels; None for the cells.
    RecordedPixels pixels = RecordedPixels::None;
};

struct DisplaySettings {
    DisplayKind kind = DisplayKind::Headless;
    ScriptSettings script;
    Aspect aspect = Aspect::SquarePixels;
    CharsetChoice charset = CharsetChoice::Detect;  // ADVERT_CHARSET: "cp437" or "utf-8"
    TelnetChoice telnet = TelnetChoice::Auto;       // ADVERT_TELNET: "yes" or "no"
    // ADVERT_IDLE: on the terminal displays, a caller who has typed nothing for this many seconds
    // is let go; 0 never. Not given: the display's own default.
    std::optional<std::uint64_t> idle_seconds = {};
};

// How long the ANSI display waits for a caller who types nothing, when ADVERT_IDLE does not say;
// the terminal display waits for ever.
inline constexpr std::uint64_t kAnsiIdleSeconds = 300;

// ADVERT_KEYS: "MS:KEY,MS:KEY,..." with times that never decrease; KEY is a name of key_names.h
// or one printable character (a comma too: "100:,").
Result<std::vector<ScriptedKey>> parse_key_script(const std::string& text);
// ADVERT_SNAPSHOTS: "MS,MS,..." strictly increasing.
Result<std::vector<std::uint64_t>> parse_snapshot_times(const std::string& text);
Result<DisplaySettings> parse_display_settings(const DisplayEnvironment& environment);

// A recording of the terminal displays: an asciicast.
inline constexpr char kAsciicastSuffix[] = ".cast";
bool names_asciicast(const std::filesystem::path& path);

// The checks that need the file system: the snapshot directory must exist and be a directory; a
// recording must go into an existing directory and must not be one itself.
Status check_snapshot_dir(const std::filesystem::path& dir);
Status check_record_path(const std::filesystem::path& path);

}  // namespace display
