#include "display/launcher/launch.h"

#include <iostream>
#include <string>

#include "display/environment_value.h"
#include "display/launcher/launch_with.h"
#include "display/terminal/door/drop_file.h"
#include "pc/vga_rom.h"

namespace display::launcher {
namespace {

LaunchEnvironment read_environment() {
    LaunchEnvironment environment;
    environment.display.display = environment_value(kDisplayVariable);
    environment.display.keys = environment_value(kKeysVariable);
    environment.display.snapshots = environment_value(kSnapshotsVariable);
    environment.display.snapshot_dir = environment_value(kSnapshotDirVariable);
    environment.display.record = environment_value(kRecordVariable);
    environment.window.aspect = environment_value(window::kAspectVariable);
    environment.terminal.charset = environment_value(terminal::kCharsetVariable);
    environment.terminal.telnet = environment_value(terminal::kTelnetVariable);
    environment.terminal.pixels = environment_value(terminal::kPixelsVariable);
    environment.terminal.idle = environment_value(terminal::kIdleVariable);
    environment.terminal.drop_file = environment_value(terminal::door::kDropFileVariable);
    environment.vga_rom = environment_value(std::string(pc::kVgaRomPathVariable).c_str());
    environment.term = environment_value("TERM");
    return environment;
}

}  // namespace

int launch(const Program& program) {
    return launch_with(read_environment(), program, std::cerr);
}

}  // namespace display::launcher
