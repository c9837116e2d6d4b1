#pragma once
// display/window/: the desktop window; only its window module talks to SDL.
//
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

#include "display/display_settings.h"
#include "display/pictures/font_8x16.h"
#include "display/pictures/rgb_image.h"
#include "display/scripted_keys.h"
#include "display/snapshot_schedule.h"
#include "display/stop_signals.h"
#include "display/window/window_screen.h"
#include "display/window/window_settings.h"
#include "pc/clock.h"
#include "pc/display.h"

namespace display::window {

// How the presents went, for measuring the display.
struct WindowStats {
    std::uint64_t frames_presented = 0;
    std::uint64_t frames_dropped = 0;    // the next retrace had begun before this one was drawn
    std::uint64_t frames_unchanged = 0;  // nothing to draw again
    std::uint64_t total_latency_ns = 0;  // retrace start to present done, over the presented
    std::uint64_t max_latency_ns = 0;
};

class WindowDisplay final : public pc::Display, private ScreenEvents {
  public:
    WindowDisplay(WindowScreen& screen, const pc::Clock& clock, const StopSignals& signals,
                  const DisplaySettings& settings, const WindowSettings& window_settings,
                  std::array<std::uint8_t, pictures::kFont8x16Bytes> font);
    WindowDisplay(const WindowDisplay&) = delete;
    WindowDisplay& operator=(const WindowDisplay&) = delete;

    // These throw pc::StopRun: with code 0 for a close or a signal, with code 1 when a snapshot
    // cannot be taken or written.
    void show_frame(const pc::VisibleState& state) override;
    void deliver_keys(std::uint64_t now_us, pc::Keyboard& keyboard) override;
    void finish(const pc::VisibleState& final_state) override;

    const WindowStats& stats() const { return stats_; }

  private:
    void key(std::uint16_t bios_word) override;
    void close() override;

    void poll_and_check_stop();
    bool is_late(const pc::VisibleState& state) const;
    bool same_as_shown(const pc::VisibleState& state) const;
    void draw(const pc::VisibleState& state);
    void take_snapshots(const pc::VisibleState& state);
    void note_present(const pc::VisibleState& state);

    WindowScreen& screen_;
    const pc::Clock& clock_;
    const StopSignals& signals_;
    DisplaySettings settings_;
    WindowSettings window_settings_;
    std::array<std::uint8_t, pictures::kFont8x16Bytes> font_;

    // Keys typed since the program last looked; more than the BIOS buffer holds are dropped.
    std::array<std::uint16_t, 32> typed_{};
    std::size_t typed_count_ = 0;
    ScriptedKeys scripted_keys_;
    SnapshotSchedule snapshots_;
    bool close_requested_ = false;
    bool redraw_needed_ = true;

    pc::VisibleState shown_{};     // the last screen drawn
    pictures::RgbImage rendered_;  // the renderers' picture
    pictures::RgbImage shaped_;    // its rows repeated to the window's shape
    pictures::RgbImage read_back_;
    WindowStats stats_;
};

}  // namespace display::window
