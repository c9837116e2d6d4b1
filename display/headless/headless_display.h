#pragma once
// The display that shows nothing on the host: it presses scripted keys at their machine times,
// writes the screen to files at the requested times and at the end, and stops a run that waits for
// a key when no more keys will come. It runs on the virtual clock, and can record the whole run as
// an animated GIF.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "pc/display.h"
#include "pc/display/display_settings.h"
#include "pc/display/font_8x16.h"
#include "pc/display/gif_recorder.h"
#include "pc/display/screen_files.h"
#include "pc/display/scripted_keys.h"
#include "pc/display/snapshot_schedule.h"

namespace pc::display {

class HeadlessDisplay final : public Display {
  public:
    // With a recorder, every retrace and the end go into the recording too.
    HeadlessDisplay(ScriptSettings settings, std::array<std::uint8_t, kFont8x16Bytes> font,
                    std::unique_ptr<GifRecorder> recorder = nullptr);
    ~HeadlessDisplay() override;
    HeadlessDisplay(const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

    // These throw pc::StopRun to end the run: when a picture cannot be written (exit 1), and when
    // the program waits for a key that will not come (exit 3).
    void show_frame(const VisibleState& state) override;
    void deliver_keys(std::uint64_t now_us, Keyboard& keyboard) override;
    void finish(const VisibleState& final_state) override;

  private:
    void write_files(const std::string& name, const VisibleState& state);
    void check_recording(const Status& status);

    ScriptSettings settings_;
    std::array<std::uint8_t, kFont8x16Bytes> font_;
    ScreenFileWriter writer_;
    ScriptedKeys keys_;
    SnapshotSchedule snapshots_;
    std::unique_ptr<GifRecorder> recorder_;
};

}  // namespace pc::display
