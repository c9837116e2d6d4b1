#pragma once
// display/terminal/: the terminal and ANSI displays; output/ makes their bytes, input/ reads keys.
//
// The display that shows the PC on a character terminal: a person's terminal (UTF-8 and 24-bit
// colour) or a BBS caller's (code page 437 and ANSI colour, through a door). Each retrace it turns
// the machine's screen into cells and, when the link has sent on what was written before, writes
// the difference to what the terminal shows, as one write (as telnet data where the display is the
// caller's telnet end). Frames are never queued: on a slow link
// the frames in between are passed over and the newest is sent once the link is free. Keys arrive
// from the link, or from a script on the virtual clock for repeatable runs; snapshots write T.vga
// and T.out, the bytes written up to and including that retrace's frame.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/cells/cell_screen.h"
#include "display/cells/cell_screen_builder.h"
#include "display/display_settings.h"
#include "display/pictures/rgb_image.h"
#include "display/scripted_keys.h"
#include "display/snapshot_schedule.h"
#include "display/status.h"
#include "display/terminal/input/terminal_input.h"
#include "display/terminal/output/terminal_encoder.h"
#include "display/terminal/output/terminal_features.h"
#include "display/terminal/pixels/pixel_frame_encoder.h"
#include "display/terminal/terminal_link.h"
#include "pc/display.h"
#include "pc/stop_run.h"

namespace display::terminal {

class AsciicastRecorder;

// How messages name the display: "ANSI display" or "terminal display".
const char* display_name(DisplayKind kind);

struct TerminalDisplayConfig {
    DisplayKind kind = DisplayKind::Terminal;  // Terminal or Ansi
    output::TerminalFeatures features;
    ScriptSettings script;
    // Keys from the script on the virtual clock, and nothing read from the link.
    bool scripted = false;
    // The terminal answers cursor position requests (it answered the first one): each frame
    // then ends with one, and the next frame waits for its answer, which comes only once the
    // terminal has drawn everything before it, whatever queues lie between.
    bool terminal_answers = false;
};

class TerminalDisplay final : public pc::Display {
  public:
    // `decoder` carries over what was read while the terminal was asked about itself, and
    // `typed_keys` the keys typed then, which the program gets first.
    TerminalDisplay(TerminalDisplayConfig config, TerminalLink& link, cells::Font8x8 font,
                    input::TerminalInputDecoder decoder, std::vector<std::uint16_t> typed_keys);
    ~TerminalDisplay() override;
    TerminalDisplay(const TerminalDisplay&) = delete;
    TerminalDisplay& operator=(const TerminalDisplay&) = delete;

    // These throw pc::StopRun to end the run: on a request from outside (a signal), when the link
    // has gone away (a write fails, or input that is not a terminal ends), when a snapshot cannot
    // be written, and when a script is used up.
    void show_frame(const pc::VisibleState& state) override;
    void deliver_keys(std::uint64_t now_us, pc::Keyboard& keyboard) override;
    // Shows the screen left behind and gives the terminal back as it was found.
    void finish(const pc::VisibleState& final_state) override;

    // Every write from now on goes into the recording too, timed by the machine's clock.
    void record_to(std::unique_ptr<AsciicastRecorder> recorder);

    // The smallest size the terminal had while the display ran, when it was below 80 x 25.
    std::optional<TerminalSize> clipped_to() const { return clipped_to_; }

  private:
    void check_for_requests();
    void stop_for(int signal_number);
    void read_input(std::uint64_t now_us);
    bool ready_for_frame(std::uint64_t now_us);
    void ask_for_answer(std::uint64_t now_us);
    void wait_for_last_answer(int timeout_ms);
    void update_size();
    // Sends the rest of a frame the link did not take at once; true when nothing is left.
    bool send_unsent();
    bool link_is_busy() const;
    // The stop for a link that is gone, which is reported once: the end does not report it again.
    pc::StopRun link_lost(const std::string& what);
    bool answer_awaited() const;
    void send(const std::string& bytes);
    void append_for_link(const std::string& bytes, std::string& out) const;
    void send_telnet_answers();
    void send_text_frame(const pc::VisibleState& state);
    void send_pixel_frame(const pc::VisibleState& state);
    bool pixel_frame_due(const pc::VisibleState& state) const;
    bool recording_passes_over(const pc::VisibleState& state) const;
    void leave_pixels();
    void leave_pixels_into(std::string& out);
    bool keeps_transcript() const { return !snapshots_.empty(); }
    void write_snapshots(const pc::VisibleState& state);
    void write_snapshot_files(const std::string& name, const pc::VisibleState& state);
    void record_output(std::string_view bytes);
    Status finish_recording(std::uint64_t time_us, std::string_view bytes);

    TerminalDisplayConfig config_;
    TerminalLink& link_;
    cells::CellScreenBuilder builder_;
    output::TerminalEncoder encoder_;
    input::TerminalInputDecoder decoder_;
    std::vector<std::uint16_t> typed_keys_;
    ScriptedKeys scripted_keys_;
    std::unique_ptr<pixels::PixelFrameEncoder> pixel_encoder_;
    cells::CellScreen next_{};
    pictures::RgbImage picture_;
    std::string frame_bytes_;  // kept from frame to frame
    std::string unsent_;
    std::string link_bytes_;  // a frame as telnet data, kept from frame to frame
    std::size_t last_frame_size_ = 0;
    SnapshotSchedule snapshots_;
    // Everything written, kept only when snapshots are asked for.
    std::string transcript_;
    TerminalSize size_{pc::kTextColumns, pc::kTextRows};
    std::optional<TerminalSize> clipped_to_;
    bool showing_pixels_ = false;
    bool link_lost_ = false;
    std::uint64_t last_pixel_frame_us_ = 0;
    std::optional<std::uint64_t> last_text_frame_us_;  // machine time of the last text frame sent
    std::uint64_t last_input_us_ = 0;
    bool ask_for_answers_ = false;
    int answers_asked_ = 0;
    std::uint64_t asked_at_us_ = 0;
    std::unique_ptr<AsciicastRecorder> recorder_;
    std::uint64_t frame_time_us_ = 0;  // machine time of the frame being sent
};

}  // namespace display::terminal
