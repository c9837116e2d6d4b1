#include "display/scripted_keys.h"

#include <string>

#include "display/program.h"
#include "pc/stop_run.h"

namespace display {

void ScriptedKeys::press_due(std::uint64_t now_us, pc::Keyboard& keyboard) {
    while (next_key_ < keys_.size() && keys_[next_key_].at_ms * 1000 <= now_us) {
        keyboard.press(keys_[next_key_].key);
        ++next_key_;
    }
}

void ScriptedKeys::deliver(std::uint64_t now_us, pc::Keyboard& keyboard, const char* display) {
    press_due(now_us, keyboard);
    if (keyboard.has_key() || next_key_ < keys_.size()) {
        waiting_since_us_.reset();
        return;
    }
    if (!waiting_since_us_) waiting_since_us_ = now_us;
    if (now_us - *waiting_since_us_ >= kGiveUpWaitingUs) {
        throw pc::StopRun{
            kExitWaitsForever,
            std::string(display) + ": no key left in " + std::string(kKeysVariable) +
                " and the program has waited for one for 10 minutes of machine time " + "(now at " +
                std::to_string(now_us / 1000) + " ms)"};
    }
}

}  // namespace display
