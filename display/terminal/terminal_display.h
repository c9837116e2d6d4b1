#pragma once
// display/terminal/: the terminal and ANSI displays and the connection they talk through; output/
// makes their bytes, pixels/ their pictures, input/ reads keys.
//
// The display that shows the PC on a character terminal: a person's terminal (UTF-8 and 24-bit
// colour) or a BBS caller's (code page 437 and ANSI colour, through a door). Each retrace it turns
// the machine's screen into cells and, when the connection is no longer busy with what was written
// before, sends the difference to what the terminal shows, as one write. Frames are never queued:
// on a slow link the frames in between are passed over and the newest is sent once the link is
// free. Keys arrive through the connection, or from a script on the virtual clock for repeatable
// runs; snapshots write T.vga and T.out, the bytes written up to and including that retrace's
// frame.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/result.h"
#include "display/cells/cell_screen.h"
#include "display/cells/cell_screen_builder.h"
#include "display/display_settings.h"
#include "display/pictures/rgb_image.h"
#include "display/scripted_keys.h"
#include "display/terminal/connection/terminal_connection.h"
#include "display/terminal/connection/terminal_link.h"
#include "display/terminal/output/terminal_encoder.h"
#include "display/terminal/output/terminal_features.h"
#include "display/terminal/pixels/pixel_frame_encoder.h"
#include "display/terminal/recording/output_record.h"
#include "pc/display.h"
#include "pc/stop_run.h"

namespace display::terminal {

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
    // The connection carries over what was read while the terminal was asked about itself: its
    // answers, and the keys typed then, which the program gets first.
    TerminalDisplay(TerminalDisplayConfig config, connection::TerminalConnection& connection,
                    cells::Font8x8 font);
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
    void record_to(std::unique_ptr<recording::AsciicastRecorder> recorder);

    // The smallest size the terminal had while the display ran, when it was below 80 x 25.
    std::optional<connection::TerminalSize> clipped_to() const { return clipped_to_; }

  private:
    // The VGA screen as pictures, where the terminal draws pixels.
    struct PixelScreen {
        std::unique_ptr<pixels::PixelFrameEncoder> encoder;
        pictures::RgbImage picture;
        bool showing = false;
        std::uint64_t last_frame_us = 0;
    };

    void check_for_requests();
    void stop_for(int signal_number);
    void check(const bbs::MessageResult<>& status) const;
    void read_input(std::uint64_t now_us);
    bool ready_for_frame(std::uint64_t now_us);
    void update_size();
    void send(const std::string& bytes);
    void send_text_frame(const pc::VisibleState& state);
    void send_pixel_frame(const pc::VisibleState& state);
    bool pixel_frame_due(const pc::VisibleState& state) const;
    void leave_pixels();
    void leave_pixels_into(std::string& out);
    void append_parting_line(std::string& out) const;

    TerminalDisplayConfig config_;
    connection::TerminalConnection& connection_;
    cells::CellScreenBuilder builder_;
    output::TerminalEncoder encoder_;
    ScriptedKeys scripted_keys_;
    PixelScreen pixels_;
    recording::OutputRecord record_;
    cells::CellScreen next_{};
    std::string frame_bytes_;  // kept from frame to frame
    connection::TerminalSize size_{pc::kTextColumns, pc::kTextRows};
    std::optional<connection::TerminalSize> clipped_to_;
};

}  // namespace display::terminal
