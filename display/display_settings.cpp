#include "display/display_settings.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

#include "common/environment_value.h"
#include "common/protected_path.h"
#include "common/quoted_value.h"
#include "pc/key_names.h"

namespace display {
namespace {

// Splits "a,b,c" into its entries. In a key script an entry "MS:" followed by a comma that ends
// the list or stands before another comma takes that comma as its key.
std::vector<std::string_view> split_entries(std::string_view text, bool comma_may_be_key) {
    std::vector<std::string_view> entries;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(',', start);
        if (comma_may_be_key && end != std::string_view::npos && end > start &&
            text[end - 1] == ':' && (end + 1 == text.size() || text[end + 1] == ',')) {
            ++end;  // the comma is the key of this entry
            if (end == text.size()) end = std::string_view::npos;
        }
        entries.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return entries;
        start = end + 1;
    }
}

bbs::MessageResult<ScriptedKey> parse_key_entry(std::string_view entry) {
    const std::size_t colon = entry.find(':');
    if (colon == std::string_view::npos) {
        return refused_setting(kKeysVariable,
                               "entry " + bbs::quoted_value(entry) + " is not MS:KEY");
    }
    const auto at_ms = parse_whole_number(entry.substr(0, colon));
    if (!at_ms) {
        return refused_setting(kKeysVariable,
                               "bad time " + bbs::quoted_value(entry.substr(0, colon)) + " in " +
                                   bbs::quoted_value(entry) + " (milliseconds, digits only)");
    }
    // The run goes on until the last key, on the virtual clock: a key a year away would make a
    // run that never ends.
    if (*at_ms > kLatestKeyMs) {
        return refused_setting(kKeysVariable,
                               "bad time " + bbs::quoted_value(entry.substr(0, colon)) + " in " +
                                   bbs::quoted_value(entry) + " (milliseconds up to " +
                                   std::to_string(kLatestKeyMs) + ", a day)");
    }
    const std::string_view name = entry.substr(colon + 1);
    const auto key = pc::key_from_name(name);
    if (!key)
        return refused_setting(kKeysVariable, "unknown key " + bbs::quoted_value(name) + " in " +
                                                  bbs::quoted_value(entry));
    return ScriptedKey{*at_ms, *key};
}

// The headless display records a GIF; the terminal displays record their output as an asciicast,
// which only a run on the virtual clock makes repeatable and complete.
bbs::MessageResult<> check_recording(const DisplaySettings& settings, const std::string& path) {
    const bool asciicast = names_asciicast(std::filesystem::path(path));
    switch (settings.kind) {
        case DisplayKind::Headless:
            if (!asciicast) return {};
            return refused_setting(kRecordVariable,
                                   bbs::quoted_value(path) + ": the headless display records a " +
                                       "GIF; a .cast file is recorded by the terminal " +
                                       "and ansi displays");
        case DisplayKind::Window:
            return refused_setting(
                kRecordVariable,
                "the window display does not record (set " + std::string(kDisplayVariable) +
                    "=headless for a GIF, terminal or ansi for a " + ".cast file)");
        case DisplayKind::Terminal:
        case DisplayKind::Ansi:
        case DisplayKind::Automatic:
            break;
    }
    if (!asciicast) {
        return refused_setting(kRecordVariable,
                               bbs::quoted_value(path) + ": the terminal and ansi displays " +
                                   "record an asciicast, FILE.cast (a GIF is recorded " + "by " +
                                   std::string(kDisplayVariable) + "=headless)");
    }
    if (!settings.script.keys_given) {
        return refused_setting(kRecordVariable,
                               "a .cast recording is made of a scripted run: set " +
                                   std::string(kKeysVariable) + " too");
    }
    return {};
}

}  // namespace

bbs::Unexpected<bbs::ErrorMessage> refused_setting(const char* variable, const std::string& what) {
    return bbs::error_message(std::string(variable) + ": " + what);
}

// Times become microseconds inside the display, so they must stay clear of overflow there.
std::optional<std::uint64_t> parse_whole_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (kMaxWholeNumber - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

bbs::MessageResult<DisplayKind> parse_display_kind(const std::optional<std::string>& name) {
    static constexpr std::array<NamedChoice<DisplayKind>, 4> kNames = {{
        {"terminal", DisplayKind::Terminal},
        {"ansi", DisplayKind::Ansi},
        {"window", DisplayKind::Window},
        {"headless", DisplayKind::Headless},
    }};
    return parse_named_choice(kDisplayVariable, name, DisplayKind::Automatic, "display", kNames);
}

bool names_asciicast(const std::filesystem::path& path) {
    return path.native().ends_with(kAsciicastSuffix);
}

bbs::MessageResult<std::vector<ScriptedKey>> parse_key_script(const std::string& text) {
    std::vector<ScriptedKey> keys;
    if (text.empty()) return keys;
    for (std::string_view entry : split_entries(text, true)) {
        BBS_TRY_LET(key, parse_key_entry(entry));
        if (!keys.empty() && key.at_ms < keys.back().at_ms) {
            return refused_setting(
                kKeysVariable, "time of " + bbs::quoted_value(entry) + " is before the time of " +
                                   "the key ahead of it (keep the keys in time order)");
        }
        keys.push_back(key);
    }
    return keys;
}

bbs::MessageResult<std::vector<std::uint64_t>> parse_snapshot_times(const std::string& text) {
    std::vector<std::uint64_t> times;
    if (text.empty()) return times;
    for (std::string_view entry : split_entries(text, false)) {
        const auto ms = parse_whole_number(entry);
        if (!ms) {
            return refused_setting(kSnapshotsVariable, "bad time " + bbs::quoted_value(entry) +
                                                           " (milliseconds, digits only)");
        }
        if (!times.empty() && *ms <= times.back()) {
            return refused_setting(kSnapshotsVariable,
                                   "time " + bbs::quoted_value(entry) +
                                       " does not come after the one ahead of it " +
                                       "(list each time once, in increasing order)");
        }
        times.push_back(*ms);
    }
    return times;
}

bbs::MessageResult<DisplaySettings> parse_display_settings(const DisplayEnvironment& environment) {
    DisplaySettings settings;
    BBS_TRY_LET(kind, parse_display_kind(environment.display));
    settings.kind = kind;

    BBS_TRY_LET(keys, parse_key_script(environment.keys.value_or("")));
    settings.script.keys = std::move(keys);
    settings.script.keys_given = bbs::is_set(environment.keys);

    BBS_TRY_LET(times, parse_snapshot_times(environment.snapshots.value_or("")));
    settings.script.snapshot_ms = std::move(times);

    if (bbs::is_set(environment.snapshot_dir))
        settings.script.snapshot_dir = *environment.snapshot_dir;

    if (bbs::is_set(environment.record)) {
        BBS_TRY(check_recording(settings, *environment.record));
        settings.script.record_path = *environment.record;
    }
    return settings;
}

namespace {

// A name of the settings as it is reached when it is opened: name by name, links followed only as
// the protection of shared directories allows.
struct Reached {
    bool way_missing = false;  // a directory on the way is not there
    std::string problem;       // why else it cannot be reached; empty when it can
    bool missing = false;      // it can be, but there is nothing at the name yet
    struct stat status {};
};

Reached reach(const std::filesystem::path& path) {
    Reached reached;
    bbs::ResolvedName place;
    if (const int failed = bbs::resolve_name(path.native(), bbs::LastLink::Follow, place);
        failed != 0) {
        reached.way_missing = failed == ENOENT || failed == ENOTDIR;
        reached.problem = failed == EACCES
                              ? "cannot be reached (a link in a sticky directory that anyone may "
                                "write in is followed only when it is the user's own or the "
                                "directory owner's)"
                              : std::string("cannot be reached (") + std::strerror(failed) + ")";
        return reached;
    }
    const int follow = place.leaf_is_process_link ? 0 : AT_SYMLINK_NOFOLLOW;
    if (::fstatat(place.directory.get(), place.leaf.c_str(), &reached.status, follow) != 0) {
        reached.missing = errno == ENOENT;
        if (!reached.missing)
            reached.problem = std::string("cannot be reached (") + std::strerror(errno) + ")";
    }
    return reached;
}

}  // namespace

bbs::MessageResult<> check_snapshot_dir(const std::filesystem::path& dir) {
    const Reached reached = reach(dir);
    if (!reached.problem.empty() && !reached.way_missing)
        return refused_setting(kSnapshotDirVariable,
                               bbs::quoted_value(dir.string()) + " " + reached.problem);
    if (!reached.problem.empty() || reached.missing || !S_ISDIR(reached.status.st_mode))
        return refused_setting(kSnapshotDirVariable,
                               bbs::quoted_value(dir.string()) + " is not a directory");
    return {};
}

bbs::MessageResult<> check_record_path(const std::filesystem::path& path) {
    if (path.empty()) return {};
    const Reached reached = reach(path);
    if (reached.way_missing) {
        const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
        return refused_setting(kRecordVariable, "the directory " + bbs::quoted_value(dir.string()) +
                                                    " of the recording is not there");
    }
    if (!reached.problem.empty())
        return refused_setting(kRecordVariable,
                               bbs::quoted_value(path.string()) + " " + reached.problem);
    if (reached.missing) return {};
    if (S_ISDIR(reached.status.st_mode))
        return refused_setting(kRecordVariable,
                               bbs::quoted_value(path.string()) + " is a directory");
    if (!S_ISREG(reached.status.st_mode)) {
        return refused_setting(kRecordVariable,
                               bbs::quoted_value(path.string()) +
                                   " is not a regular file (a recording is written to a "
                                   "regular file or a new one)");
    }
    return {};
}

}  // namespace display
