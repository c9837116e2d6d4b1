#pragma once
// display/headless/: the display for scripts, tests and recordings.
//
// The display that shows nothing on the host: it presses scripted keys at their machine times,
// writes the screen to files at the requested times and at the end, and stops a run that waits for
// a key when no more keys will come. It runs on the virtual clock, and can record the whole run as
// an animated GIF.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "display/display_settings.h"
#include "display/pictures/font_8x16.h"
#include "display/pictures/gif_recorder.h"
#include "display/pictures/screen_files.h"
#include "display/scripted_keys.h"
#include "display/snapshot_schedule.h"
#include "pc/display.h"

namespace display::headless {

class HeadlessDisplay final : public pc::Display {
  public:
    // With a recorder, every retrace and the end go into the recording too.
    HeadlessDisplay(ScriptSettings settings,
                    std::array<std::uint8_t, pictures::kFont8x16Bytes> font,
                    std::unique_ptr<pictures::GifRecorder> recorder = nullptr);
    ~HeadlessDisplay() override;
    HeadlessDisplay(const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

    // These throw pc::StopRun to end the run: when a picture cannot be written (exit 1), and when
    // the program waits for a key that will not come (exit 3).
    void show_frame(const pc::VisibleState& state) override;
    void deliver_keys(std::uint64_t now_us, pc::Keyboard& keyboard) override;
    void finish(const pc::VisibleState& final_state) override;

  private:
    void write_files(const std::string& name, const pc::VisibleState& state);
    void check_recording(const bbs::MessageResult<>& status);

    ScriptSettings settings_;
    std::array<std::uint8_t, pictures::kFont8x16Bytes> font_;
    pictures::ScreenFileWriter writer_;
    ScriptedKeys keys_;
    SnapshotSchedule snapshots_;
    std::unique_ptr<pictures::GifRecorder> recorder_;
};

}  // namespace display::headless
