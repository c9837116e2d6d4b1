#pragma once
// The launcher's steps without the process around it: given the environment's values, it checks
// the settings, starts the machine with the chosen display and runs the program. Messages go to
// the stream given, one line each.

#include <ostream>

#include "display/launcher/launch_settings.h"
#include "display/program.h"

namespace display::launcher {

int launch_with(const LaunchEnvironment& environment, const Program& program, std::ostream& errors);

}  // namespace display::launcher
