#include "display/launcher/launch.h"

#include <iostream>
#include <string>

#include "display/environment_value.h"
#include "display/launcher/launch_with.h"
#include "pc/vga_rom.h"

namespace display::launcher {
namespace {

LaunchEnvironment read_environment() {
    LaunchEnvironment environment;
    environment.display.display = environment_value(kDisplayVariable);
    environment.display.keys = environment_value(kKeysVariable);
    environment.display.snapshots = environment_value(kSnapshotsVariable);
    environment.display.snapshot_dir = environment_value(kSnapshotDirVariable);
    environment.display.aspect = environment_value(kAspectVariable);
    environment.display.record = environment_value(kRecordVariable);
    environment.display.charset = environment_value(kCharsetVariable);
    environment.display.telnet = environment_value(kTelnetVariable);
    environment.display.pixels = environment_value(kPixelsVariable);
    environment.display.idle = environment_value(kIdleVariable);
    environment.vga_rom = environment_value(std::string(pc::kVgaRomPathVariable).c_str());
    environment.term = environment_value("TERM");
    return environment;
}

}  // namespace

int launch(const Program& program) {
    return launch_with(read_environment(), program, std::cerr);
}

}  // namespace display::launcher
