#include "display/launcher/launch.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "display/headless/headless_display.h"
#include "display/launcher/launch_run.h"
#include "display/pictures/gif_recorder.h"
#include "display/pictures/rom_font.h"
#include "display/run_machine.h"
#include "display/terminal/terminal_launch.h"
#include "display/window/window_launch.h"
#include "display/window/window_module_loader.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/stop_run.h"
#include "pc/vga_rom.h"

namespace display::launcher {
namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

LaunchEnvironment read_environment() {
    LaunchEnvironment environment;
    environment.display.display = variable(kDisplayVariable);
    environment.display.keys = variable(kKeysVariable);
    environment.display.snapshots = variable(kSnapshotsVariable);
    environment.display.snapshot_dir = variable(kSnapshotDirVariable);
    environment.display.aspect = variable(kAspectVariable);
    environment.display.record = variable(kRecordVariable);
    environment.display.charset = variable(kCharsetVariable);
    environment.display.telnet = variable(kTelnetVariable);
    environment.display.pixels = variable(kPixelsVariable);
    environment.display.idle = variable(kIdleVariable);
    environment.vga_rom = variable(std::string(pc::kVgaRomPathVariable).c_str());
    environment.term = variable("TERM");
    return environment;
}

bool is_given(const std::optional<std::string>& value) {
    return value && !value->empty();
}

pc::VgaRomLoad load_rom(const std::optional<std::string>& path) {
    return pc::load_vga_rom(is_given(path) ? *path : std::string(pc::kDefaultVgaRomPath));
}

int run_headless(const ScriptSettings& settings, pc::VgaRom rom, const Program& program,
                 std::ostream& errors) {
    const auto font = pictures::font_8x16_of(rom);
    std::unique_ptr<pictures::GifRecorder> recorder;
    if (!settings.record_path.empty()) {
        auto opened = pictures::GifRecorder::open(settings.record_path, font);
        if (!opened.ok()) {
            report(errors, "headless display: " + opened.message());
            return kExitFailed;
        }
        recorder = std::move(opened.value());
    }
    pc::VirtualClock clock;
    const auto display =
        std::make_unique<headless::HeadlessDisplay>(settings, font, std::move(recorder));
    return run_machine(clock, *display, std::move(rom), program, errors);
}

}  // namespace

int launch_with(const LaunchEnvironment& environment, const Program& program,
                std::ostream& errors) {
    const auto settings = parse_display_settings(environment.display);
    if (!settings.ok()) {
        report(errors, settings.message());
        return kExitBadSettings;
    }
    if (Status dir = check_snapshot_dir(settings.value().script.snapshot_dir); !dir.ok()) {
        report(errors, dir.message());
        return kExitBadSettings;
    }
    if (Status record = check_record_path(settings.value().script.record_path); !record.ok()) {
        report(errors, record.message());
        return kExitBadSettings;
    }
    pc::VgaRomLoad load = load_rom(environment.vga_rom);
    if (!load.rom) {
        // A ROM the user named is a bad setting; a missing installed one is a broken installation.
        if (is_given(environment.vga_rom)) {
            report(errors, std::string(pc::kVgaRomPathVariable) + ": " + load.error);
            return kExitBadSettings;
        }
        report(errors, load.error + " (install the seabios package or name an image in " +
                           std::string(pc::kVgaRomPathVariable) + ")");
        return kExitFailed;
    }
    switch (settings.value().kind) {
        case DisplayKind::Headless:
            return run_headless(settings.value().script, std::move(*load.rom), program, errors);
        case DisplayKind::Window:
            return window::run_window(
                settings.value(),
                environment.window_module.value_or(window::installed_window_module()),
                std::move(*load.rom), program, errors);
        case DisplayKind::Terminal:
        case DisplayKind::Ansi:
        case DisplayKind::Automatic:
            return terminal::run_terminal(settings.value(), environment.term, std::move(*load.rom),
                                          program, errors);
    }
    return kExitFailed;
}

int launch(const Program& program) {
    return launch_with(read_environment(), program, std::cerr);
}

}  // namespace display::launcher
