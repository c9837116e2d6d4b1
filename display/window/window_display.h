#pragma once
// The display that shows the machine in a desktop window, in real time. At every retrace it draws
// the screen with the same renderers as the headless pictures, shaped and scaled by the window's
// geometry, and presents it; a retrace that comes when the next one is already due is dropped, and
// a screen that has not changed is not drawn again. Keys typed into the window reach the BIOS
// buffer at the program's next look at the keyboard (or, when a key script is given, the script's
// keys alone at their times). Closing the window, SIGINT or SIGTERM end the run with code 0.
//
// Snapshots are taken at their times in real milliseconds since power-on: NAME.vga of the screen
// shown and NAME.png of what the window drew, read back at the window's size.

#include <array>
#include <cstddef>
#include <cstdint>

#include "pc/clock.h"
#include "pc/display.h"
#include "pc/display/display_settings.h"
#include "pc/display/font_8x16.h"
#include "pc/display/rgb_image.h"
#include "pc/display/sdl_screen.h"
#include "pc/display/snapshot_schedule.h"
#include "pc/display/stop_signals.h"

namespace pc::display {

// How the presents went, for measuring the display.
struct WindowStats {
    std::uint64_t frames_presented = 0;
    std::uint64_t frames_dropped = 0;    // the next retrace had begun before this one was drawn
    std::uint64_t frames_unchanged = 0;  // nothing to draw again
    std::uint64_t total_latency_ns = 0;  // retrace start to present done, over the presented
    std::uint64_t max_latency_ns = 0;
};

class WindowDisplay final : public Display, private ScreenEvents {
  public:
    WindowDisplay(SdlScreen& screen, const Clock& clock, const StopSignals& signals,
                  const DisplaySettings& settings, std::array<std::uint8_t, kFont8x16Bytes> font);
    WindowDisplay(const WindowDisplay&) = delete;
    WindowDisplay& operator=(const WindowDisplay&) = delete;

    // These throw pc::StopRun: with code 0 for a close or a signal, with code 1 when a snapshot
    // cannot be taken or written.
    void show_frame(const VisibleState& state) override;
    void deliver_keys(std::uint64_t now_us, Keyboard& keyboard) override;
    void finish(const VisibleState& final_state) override;

    const WindowStats& stats() const { return stats_; }

  private:
    void key(std::uint16_t bios_word) override;
    void close() override;

    void poll_and_check_stop();
    bool is_late(const VisibleState& state) const;
    bool same_as_shown(const VisibleState& state) const;
    void draw(const VisibleState& state);
    void take_snapshots(const VisibleState& state);
    void note_present(const VisibleState& state);

    SdlScreen& screen_;
    const Clock& clock_;
    const StopSignals& signals_;
    DisplaySettings settings_;
    std::array<std::uint8_t, kFont8x16Bytes> font_;

    // Keys typed since the program last looked; more than the BIOS buffer holds are dropped.
    std::array<std::uint16_t, 32> typed_{};
    std::size_t typed_count_ = 0;
    std::size_t next_scripted_key_ = 0;
    SnapshotSchedule snapshots_;
    bool close_requested_ = false;
    bool redraw_needed_ = true;

    VisibleState shown_{};  // the last screen drawn
    RgbImage rendered_;     // the renderers' picture
    RgbImage shaped_;       // its rows repeated to the window's shape
    RgbImage read_back_;
    WindowStats stats_;
};

}  // namespace pc::display
