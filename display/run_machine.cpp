#include "display/run_machine.h"

#include <memory>
#include <utility>

#include "pc/machine.h"
#include "pc/stop_run.h"

namespace display {

void report(std::ostream& errors, const std::string& message) {
    if (!message.empty()) errors << message << '\n' << std::flush;
}

int run_machine(pc::Clock& clock, pc::Display& display, pc::VgaRom rom, const Program& program,
                std::ostream& errors) {
    const auto machine = std::make_unique<pc::Machine>(clock, display, std::move(rom));
    int exit_code = kExitNormal;
    try {
        program(*machine);
    } catch (const pc::StopRun& stop) {
        report(errors, stop.message);
        exit_code = stop.exit_code;
    }
    try {
        display.finish(machine->visible_state());
    } catch (const pc::StopRun& stop) {
        report(errors, stop.message);
        if (exit_code == kExitNormal) exit_code = stop.exit_code;
    }
    return exit_code;
}

}  // namespace display
