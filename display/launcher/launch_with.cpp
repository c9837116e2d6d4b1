#include "display/launcher/launch_with.h"

#include <memory>
#include <optional>
#include <string>

#include "common/environment_value.h"
#include "display/headless/headless_display.h"
#include "display/pictures/gif_recorder.h"
#include "display/pictures/rom_font.h"
#include "display/prefixed_lines.h"
#include "display/run_machine.h"
#include "display/terminal/door/drop_file_reading.h"
#include "display/terminal/terminal_launch.h"
#include "display/window/window_launch.h"
#include "display/window/window_module_loader.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/stop_run.h"
#include "pc/vga_rom.h"

namespace display::launcher {
namespace {

bbs::MessageResult<pc::VgaRom> load_rom(const std::optional<std::string>& path) {
    return pc::load_vga_rom(bbs::is_set(path) ? *path : std::string(pc::kDefaultVgaRomPath));
}

int run_headless(const ScriptSettings& settings, pc::VgaRom rom, const Program& program,
                 std::ostream& errors) {
    const auto font = pictures::font_8x16_of(rom);
    std::unique_ptr<pictures::GifRecorder> recorder;
    if (!settings.record_path.empty()) {
        auto opened = pictures::GifRecorder::open(settings.record_path, font);
        if (!opened.ok()) {
            report(errors, "headless display: " + opened.error().text);
            return kExitFailed;
        }
        recorder = std::move(opened.value());
    }
    pc::VirtualClock clock;
    const auto display =
        std::make_unique<headless::HeadlessDisplay>(settings, font, std::move(recorder));
    return run_machine(clock, *display, std::move(rom), program, errors);
}

int launch_checked(const LaunchEnvironment& environment, const LaunchSettings& settings,
                   const std::optional<terminal::door::DropFile>& drop_file, const Program& program,
                   std::ostream& errors) {
    const DisplaySettings& shared = settings.display;
    if (bbs::MessageResult<> dir = check_snapshot_dir(shared.script.snapshot_dir); !dir.ok()) {
        report(errors, dir.error().text);
        return kExitBadSettings;
    }
    if (bbs::MessageResult<> record = check_record_path(shared.script.record_path); !record.ok()) {
        report(errors, record.error().text);
        return kExitBadSettings;
    }
    bbs::MessageResult<pc::VgaRom> load = load_rom(environment.vga_rom);
    if (!load.ok()) {
        // A ROM the user named is a bad setting; a missing installed one is a broken installation.
        if (bbs::is_set(environment.vga_rom)) {
            report(errors, std::string(pc::kVgaRomPathVariable) + ": " + load.error().text);
            return kExitBadSettings;
        }
        report(errors, load.error().text + " (install the seabios package or name an image in " +
                           std::string(pc::kVgaRomPathVariable) + ")");
        return kExitFailed;
    }
    switch (shared.kind) {
        case DisplayKind::Headless:
            return run_headless(shared.script, std::move(*load), program, errors);
        case DisplayKind::Window:
            return window::run_window(
                shared, settings.window,
                environment.window_module.value_or(window::installed_window_module()),
                std::move(*load), program, errors);
        case DisplayKind::Terminal:
        case DisplayKind::Ansi:
        case DisplayKind::Automatic:
            return terminal::run_terminal(shared, settings.terminal, drop_file, environment.term,
                                          std::move(*load), program, errors);
    }
    return kExitFailed;
}

// The drop file is read before anything goes to the caller; from then on every message names the
// caller's node, where the drop file tells it.
int launch_as_door(const LaunchEnvironment& environment, const LaunchSettings& settings,
                   const Program& program, std::ostream& errors) {
    const auto drop_file = terminal::door::read_drop_file(*settings.terminal.drop_file_path);
    if (!drop_file.ok()) {
        report(errors, drop_file.error().text);
        return kExitBadSettings;
    }
    if (!drop_file->node) return launch_checked(environment, settings, *drop_file, program, errors);
    PrefixedLines node_errors(errors, "node " + std::to_string(*drop_file->node) + ": ");
    return launch_checked(environment, settings, *drop_file, program, node_errors);
}

}  // namespace

int launch_with(const LaunchEnvironment& environment, const Program& program,
                std::ostream& errors) {
    const auto settings = parse_launch_settings(environment);
    if (!settings.ok()) {
        report(errors, settings.error().text);
        return kExitBadSettings;
    }
    if (settings->terminal.drop_file_path)
        return launch_as_door(environment, *settings, program, errors);
    return launch_checked(environment, *settings, std::nullopt, program, errors);
}

}  // namespace display::launcher
