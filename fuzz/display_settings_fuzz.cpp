// Arbitrary values of the display's variables through its parsers. An accepted key script has
// times that never decrease and keys that are known key words, and written back out it reads the
// same; accepted snapshot times strictly increase and read the same written back. A refusal is
// one line that starts with its variable's name. The settings agree with the parsers of their
// parts, and the first variable at fault is the one named.
//
// Input: the values of ADVERT_DISPLAY, ADVERT_KEYS, ADVERT_SNAPSHOTS, ADVERT_SNAPSHOT_DIR and
// ADVERT_ASPECT in turn, each ended by a NUL byte; a variable the input does not reach is unset.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/display_settings.h"
#include "display/launcher/launch_settings.h"
#include "environment_values.h"
#include "pc/key_names.h"

namespace {

using display::DisplayEnvironment;
using display::DisplayKind;
using display::ScriptedKey;
using display::launcher::LaunchEnvironment;
using display::window::Aspect;

struct KeyName {
    std::string_view name;
    std::uint16_t key;
};

constexpr std::array<KeyName, 20> kKeyNames = {{
    {"space", 0x3920},     {"enter", 0x1C0D}, {"esc", 0x011B},  {"tab", 0x0F09},
    {"backspace", 0x0E08}, {"up", 0x4800},    {"down", 0x5000}, {"left", 0x4B00},
    {"right", 0x4D00},     {"f1", 0x3B00},    {"f2", 0x3C00},   {"f3", 0x3D00},
    {"f4", 0x3E00},        {"f5", 0x3F00},    {"f6", 0x4000},   {"f7", 0x4100},
    {"f8", 0x4200},        {"f9", 0x4300},    {"f10", 0x4400},  {"ctrl-c", 0x2E03},
}};

// A name the key script takes for the key word, or nothing when the word is no known key.
std::optional<std::string> name_of(std::uint16_t key) {
    const char character = static_cast<char>(key & 0xFF);
    if (pc::key_from_character(character) == key) return std::string(1, character);
    const auto named = std::ranges::find(kKeyNames, key, &KeyName::key);
    if (named == kKeyNames.end()) return std::nullopt;
    return std::string(named->name);
}

void refusal_names(const std::string& message, std::string_view variable) {
    const std::string start = std::string(variable) + ": ";
    if (message.rfind(start, 0) != 0) std::abort();
    const auto control = [](char c) { return static_cast<unsigned char>(c) < 32; };
    if (std::ranges::any_of(message, control)) std::abort();
}

void check_keys(const std::string& text) {
    const auto keys = display::parse_key_script(text);
    if (!keys.ok()) return refusal_names(keys.error().text, display::kKeysVariable);
    std::string written;
    for (std::size_t i = 0; i < keys.value().size(); ++i) {
        const ScriptedKey& key = keys.value()[i];
        if (i > 0 && key.at_ms < keys.value()[i - 1].at_ms) std::abort();
        const auto name = name_of(key.key);
        if (!name) std::abort();
        written += (i > 0 ? "," : "") + std::to_string(key.at_ms) + ":" + *name;
    }
    const auto again = display::parse_key_script(written);
    if (!again.ok() || again.value() != keys.value()) std::abort();
}

void check_snapshot_times(const std::string& text) {
    const auto times = display::parse_snapshot_times(text);
    if (!times.ok()) return refusal_names(times.error().text, display::kSnapshotsVariable);
    std::string written;
    for (std::size_t i = 0; i < times.value().size(); ++i) {
        if (i > 0 && times.value()[i] <= times.value()[i - 1]) std::abort();
        written += (i > 0 ? "," : "") + std::to_string(times.value()[i]);
    }
    const auto again = display::parse_snapshot_times(written);
    if (!again.ok() || again.value() != times.value()) std::abort();
}

bool given(const std::optional<std::string>& value) {
    return value && !value->empty();
}

std::optional<DisplayKind> plain_kind(const std::optional<std::string>& name) {
    if (!given(name)) return DisplayKind::Automatic;
    if (*name == "headless") return DisplayKind::Headless;
    if (*name == "terminal") return DisplayKind::Terminal;
    if (*name == "ansi") return DisplayKind::Ansi;
    if (*name == "window") return DisplayKind::Window;
    return std::nullopt;
}

std::optional<Aspect> plain_aspect(const std::optional<std::string>& text) {
    if (!given(text) || *text == "square") return Aspect::SquarePixels;
    if (*text == "4:3") return Aspect::FourByThree;
    return std::nullopt;
}

void check_settings(const LaunchEnvironment& launch) {
    const auto settings = display::launcher::parse_launch_settings(launch);
    const DisplayEnvironment& environment = launch.display;
    const auto kind = plain_kind(environment.display);
    const auto aspect = plain_aspect(launch.window.aspect);
    const auto keys = display::parse_key_script(environment.keys.value_or(""));
    const auto times = display::parse_snapshot_times(environment.snapshots.value_or(""));
    if (!kind) {
        if (settings.ok()) std::abort();
        return refusal_names(settings.error().text, display::kDisplayVariable);
    }
    if (!aspect) {
        if (settings.ok()) std::abort();
        return refusal_names(settings.error().text, display::window::kAspectVariable);
    }
    if (!keys.ok() || !times.ok()) {
        const std::string& first = !keys.ok() ? keys.error().text : times.error().text;
        if (settings.ok() || settings.error().text != first) std::abort();
        return;
    }
    if (!settings.ok()) std::abort();
    const auto& script = settings.value().display.script;
    const std::string dir = given(environment.snapshot_dir) ? *environment.snapshot_dir : ".";
    if (settings.value().display.kind != *kind || settings.value().window.aspect != *aspect ||
        script.keys != keys.value() || script.keys_given != given(environment.keys) ||
        script.snapshot_ms != times.value() || script.snapshot_dir != dir)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto values = values_of(std::string_view(reinterpret_cast<const char*>(data), size), 5);
    LaunchEnvironment environment{{values[0], values[1], values[2], values[3]}};
    environment.window.aspect = values[4];
    check_keys(environment.display.keys.value_or(""));
    check_snapshot_times(environment.display.snapshots.value_or(""));
    check_settings(environment);
    return 0;
}
