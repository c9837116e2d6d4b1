#pragma once
// What a display runs and how a run ends: the program on the machine, and the exit codes that
// every display and the launcher give.

#include <functional>

namespace pc {
class Machine;
}

namespace display {

using Program = std::function<void(pc::Machine&)>;

// Exit codes of a run.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitFailed = 1;       // the machine could not start or a file not be written
inline constexpr int kExitBadSettings = 2;  // an invalid variable; nothing has run
// Headless: the key script is used up and the program still waits for a key.
inline constexpr int kExitWaitsForever = 3;

}  // namespace display
