#include "pc/display/headless_display.h"

#include <string>
#include <utility>

#include "pc/display/launch.h"
#include "pc/stop_run.h"

namespace pc::display {

HeadlessDisplay::HeadlessDisplay(ScriptSettings settings,
                                 std::array<std::uint8_t, kFont8x16Bytes> font,
                                 std::unique_ptr<GifRecorder> recorder)
    : settings_(std::move(settings)),
      font_(font),
      writer_(settings_.snapshot_dir, font_),
      keys_(settings_.keys),
      snapshots_(settings_.snapshot_ms),
      recorder_(std::move(recorder)) {}

HeadlessDisplay::~HeadlessDisplay() = default;

void HeadlessDisplay::show_frame(const VisibleState& state) {
    while (snapshots_.due(state.time_us))
        write_files(snapshots_.take(), state);
    if (recorder_) check_recording(recorder_->record(state));
}

void HeadlessDisplay::deliver_keys(std::uint64_t now_us, Keyboard& keyboard) {
    keys_.deliver(now_us, keyboard, "headless display");
}

void HeadlessDisplay::finish(const VisibleState& final_state) {
    // What the program leaves behind stays on the screen, so its picture shows blinking text and
    // the cursor in their visible phase, whichever phase the last retrace had.
    VisibleState shown = final_state;
    shown.blink_on = true;
    write_files("end", shown);
    if (recorder_) check_recording(recorder_->finish(shown));
}

void HeadlessDisplay::check_recording(const Status& status) {
    if (status.ok()) return;
    // A recording that failed once is given up, so that the end does not report it again.
    recorder_.reset();
    throw StopRun{kExitFailed, "headless display: " + status.message()};
}

void HeadlessDisplay::write_files(const std::string& name, const VisibleState& state) {
    if (Status status = writer_.write(name, state); !status.ok()) {
        throw StopRun{kExitFailed, "headless display: " + status.message()};
    }
}

}  // namespace pc::display
