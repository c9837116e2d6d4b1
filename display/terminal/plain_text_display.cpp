#include "display/terminal/plain_text_display.h"

#include "display/program.h"
#include "display/stop_signals.h"
#include "pc/stop_run.h"

namespace display::terminal {
namespace {

// How long the last lines may take on a slow link.
constexpr int kLastLinesTimeoutMs = 10'000;

}  // namespace

PlainTextDisplay::PlainTextDisplay(connection::TerminalConnection& connection,
                                   const ScriptSettings& script, bool scripted)
    : connection_(connection), scripted_keys_(script.keys), scripted_(scripted) {}

void PlainTextDisplay::show_frame(const pc::VisibleState& state) {
    check_for_requests();
    if (!scripted_) {
        check(connection_.send_unsent());
        check(connection_.take_input(state.time_us));
    }
    lines_.clear();
    screen_.take(state, lines_);
    send(lines_);
}

void PlainTextDisplay::deliver_keys(std::uint64_t now_us, pc::Keyboard& keyboard) {
    check_for_requests();
    if (scripted_) {
        check(connection_.check_time_left(now_us));
        scripted_keys_.deliver(now_us, keyboard, kPlainDisplayName);
        return;
    }
    check(connection_.take_input(now_us));
    connection_.deliver_keys(keyboard);
}

void PlainTextDisplay::finish(const pc::VisibleState& final_state) {
    lines_.clear();
    screen_.finish(final_state, connection_.parting_line(), lines_);
    const bool written = connection_.send_all(lines_, kLastLinesTimeoutMs);
    if (!written && StopSignals::requested() == 0 && !connection_.lost()) {
        throw pc::StopRun{kExitFailed,
                          std::string(kPlainDisplayName) +
                              ": the last lines could not be sent: the link went away"};
    }
}

void PlainTextDisplay::check_for_requests() const {
    // Asked from outside to end: the launcher ends by the signal once the link is given back.
    if (StopSignals::requested() != 0) throw pc::StopRun{kExitNormal, ""};
}

void PlainTextDisplay::check(const bbs::MessageResult<>& status) const {
    if (!status.ok())
        throw pc::StopRun{kExitFailed, std::string(kPlainDisplayName) + ": " + status.error().text};
}

void PlainTextDisplay::send(const std::string& bytes) {
    if (bytes.empty()) return;
    // Lines are few and short: every one goes out, after what still waits.
    check(scripted_ ? connection_.send_waiting(bytes) : connection_.send(bytes));
}

}  // namespace display::terminal
