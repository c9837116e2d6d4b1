#pragma once
// Keys pressed from a script at their machine times, and the end of a run that waits for a key when
// the script has no more: for the displays that run on the virtual clock.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "display/display_settings.h"
#include "pc/keyboard.h"

namespace display {

// How long, in machine time, a program may look at an empty keyboard after the last scripted key
// before the run is taken to be stuck.
inline constexpr std::uint64_t kGiveUpWaitingUs = 10ull * 60 * 1'000'000;

class ScriptedKeys {
  public:
    explicit ScriptedKeys(std::vector<ScriptedKey> keys) : keys_(std::move(keys)) {}

    // Presses the keys due by now_us; a full buffer drops a key, as on the PC.
    void press_due(std::uint64_t now_us, pc::Keyboard& keyboard);

    // Presses the keys due, and throws pc::StopRun (exit 3) when the program has found the
    // keyboard empty for kGiveUpWaitingUs with the script used up; `display` names the display in
    // the message.
    void deliver(std::uint64_t now_us, pc::Keyboard& keyboard, const char* display);

  private:
    std::vector<ScriptedKey> keys_;
    std::size_t next_key_ = 0;
    // Since when the program has found the keyboard empty with the script used up.
    std::optional<std::uint64_t> waiting_since_us_;
};

}  // namespace display
