#include "display/launcher/launch.h"

#include <iostream>
#include <string>

#include "common/environment_value.h"
#include "display/launcher/launch_with.h"
#include "display/terminal/door/drop_file.h"
#include "pc/vga_rom.h"

namespace display::launcher {
namespace {

LaunchEnvironment read_environment() {
    LaunchEnvironment environment;
    environment.display.display = bbs::environment_value(kDisplayVariable);
    environment.display.keys = bbs::environment_value(kKeysVariable);
    environment.display.snapshots = bbs::environment_value(kSnapshotsVariable);
    environment.display.snapshot_dir = bbs::environment_value(kSnapshotDirVariable);
    environment.display.record = bbs::environment_value(kRecordVariable);
    environment.window.aspect = bbs::environment_value(window::kAspectVariable);
    environment.terminal.charset = bbs::environment_value(terminal::kCharsetVariable);
    environment.terminal.telnet = bbs::environment_value(terminal::kTelnetVariable);
    environment.terminal.pixels = bbs::environment_value(terminal::kPixelsVariable);
    environment.terminal.idle = bbs::environment_value(terminal::kIdleVariable);
    environment.terminal.drop_file = bbs::environment_value(terminal::door::kDropFileVariable);
    environment.vga_rom = bbs::environment_value(std::string(pc::kVgaRomPathVariable).c_str());
    environment.term = bbs::environment_value("TERM");
    return environment;
}

}  // namespace

int launch(const Program& program) {
    return launch_with(read_environment(), program, std::cerr);
}

}  // namespace display::launcher
