#include "display/headless/headless_display.h"

#include <string>
#include <utility>

#include "display/program.h"
#include "pc/stop_run.h"

namespace display::headless {

HeadlessDisplay::HeadlessDisplay(ScriptSettings settings,
                                 std::array<std::uint8_t, pictures::kFont8x16Bytes> font,
                                 std::unique_ptr<pictures::GifRecorder> recorder)
    : settings_(std::move(settings)),
      font_(font),
      writer_(settings_.snapshot_dir, font_),
      keys_(settings_.keys),
      snapshots_(settings_.snapshot_ms),
      recorder_(std::move(recorder)) {}

HeadlessDisplay::~HeadlessDisplay() = default;

void HeadlessDisplay::show_frame(const pc::VisibleState& state) {
    while (snapshots_.due(state.time_us))
        write_files(snapshots_.take(), state);
    if (recorder_) check_recording(recorder_->record(state));
}

void HeadlessDisplay::deliver_keys(std::uint64_t now_us, pc::Keyboard& keyboard) {
    keys_.deliver(now_us, keyboard, "headless display");
}

void HeadlessDisplay::finish(const pc::VisibleState& final_state) {
    // What the program leaves behind stays on the screen, so its picture shows blinking text and
    // the cursor in their visible phase, whichever phase the last retrace had.
    pc::VisibleState shown = final_state;
    shown.blink_on = true;
    write_files("end", shown);
    if (recorder_) check_recording(recorder_->finish(shown));
}

void HeadlessDisplay::check_recording(const bbs::MessageResult<>& status) {
    if (status.ok()) return;
    // A recording that failed once is given up, so that the end does not report it again.
    recorder_.reset();
    throw pc::StopRun{kExitFailed, "headless display: " + status.error().text};
}

void HeadlessDisplay::write_files(const std::string& name, const pc::VisibleState& state) {
    if (bbs::MessageResult<> status = writer_.write(name, state); !status.ok()) {
        throw pc::StopRun{kExitFailed, "headless display: " + status.error().text};
    }
}

}  // namespace display::headless
