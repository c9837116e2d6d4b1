#include "display/window/window_display.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "display/pictures/png_file.h"
#include "display/pictures/screen_renderer.h"
#include "display/pictures/snapshot.h"
#include "display/program.h"
#include "display/window/window_geometry.h"
#include "pc/keyboard.h"
#include "pc/stop_run.h"
#include "pc/vga_timing.h"

namespace display::window {
namespace {

bool same_dac(const pc::VisibleState& a, const pc::VisibleState& b) {
    return std::memcmp(a.dac.data(), b.dac.data(), sizeof(a.dac)) == 0 &&
           a.text_colour_to_dac == b.text_colour_to_dac;
}

[[noreturn]] void fail(const std::string& message) {
    throw pc::StopRun{kExitFailed, "window display: " + message};
}

}  // namespace

WindowDisplay::WindowDisplay(WindowScreen& screen, const pc::Clock& clock,
                             const StopSignals& signals, const DisplaySettings& settings,
                             const WindowSettings& window_settings,
                             std::array<std::uint8_t, pictures::kFont8x16Bytes> font)
    : screen_(screen),
      clock_(clock),
      signals_(signals),
      settings_(settings),
      window_settings_(window_settings),
      font_(font),
      scripted_keys_(settings.script.keys),
      snapshots_(settings.script.snapshot_ms) {}

void WindowDisplay::show_frame(const pc::VisibleState& state) {
    poll_and_check_stop();
    const bool snapshot = snapshots_.due(state.time_us);
    if (!snapshot && is_late(state)) {
        ++stats_.frames_dropped;
        return;
    }
    if (!snapshot && !redraw_needed_ && same_as_shown(state)) {
        ++stats_.frames_unchanged;
        return;
    }
    draw(state);
    if (snapshot) take_snapshots(state);
    screen_.present();
    note_present(state);
}

void WindowDisplay::deliver_keys(std::uint64_t now_us, pc::Keyboard& keyboard) {
    poll_and_check_stop();
    // A scripted run in the window never gives up waiting for a key: whoever watches it closes it.
    if (settings_.script.keys_given) {
        scripted_keys_.press_due(now_us, keyboard);
        return;
    }
    // A full BIOS buffer drops the rest, as on the PC.
    for (std::size_t i = 0; i < typed_count_; ++i)
        keyboard.press(typed_[i]);
    typed_count_ = 0;
}

void WindowDisplay::finish(const pc::VisibleState&) {}

void WindowDisplay::key(std::uint16_t bios_word) {
    if (settings_.script.keys_given || typed_count_ == typed_.size()) return;
    typed_[typed_count_++] = bios_word;
}

void WindowDisplay::close() {
    close_requested_ = true;
}

void WindowDisplay::poll_and_check_stop() {
    if (screen_.poll_events(*this)) redraw_needed_ = true;
    if (close_requested_ || signals_.requested() != 0) throw pc::StopRun{kExitNormal, ""};
}

bool WindowDisplay::is_late(const pc::VisibleState& state) const {
    return clock_.now_ns() >= pc::vga_timing::retrace_start_ns(state.frame + 1);
}

bool WindowDisplay::same_as_shown(const pc::VisibleState& state) const {
    if (state.mode != shown_.mode || !same_dac(state, shown_)) return false;
    if (state.mode == pc::VideoMode::Graphics320x200) return state.graphics == shown_.graphics;
    // Blinking and the cursor are seen in text mode alone.
    return state.blink_on == shown_.blink_on && state.cursor_column == shown_.cursor_column &&
           state.cursor_row == shown_.cursor_row && state.text == shown_.text;
}

void WindowDisplay::draw(const pc::VisibleState& state) {
    pictures::render_screen(state, font_, rendered_);
    const PictureShape shape = picture_shape(state.mode, window_settings_.aspect);
    const pictures::RgbImage* picture = &rendered_;
    if (shape.picture_height != shape.source_height) {
        repeat_rows(rendered_, shape, shaped_);
        picture = &shaped_;
    }
    if (bbs::MessageResult<> drawn = screen_.draw(*picture, shape); !drawn.ok())
        fail(drawn.error().text);
    shown_ = state;
    redraw_needed_ = false;
}

void WindowDisplay::take_snapshots(const pc::VisibleState& state) {
    if (bbs::MessageResult<> read = screen_.read_back(read_back_); !read.ok())
        fail(read.error().text);
    const auto& dir = settings_.script.snapshot_dir;
    while (snapshots_.due(state.time_us)) {
        const std::string name = snapshots_.take();
        if (bbs::MessageResult<> png = pictures::write_png(dir / (name + ".png"), read_back_);
            !png.ok())
            fail(png.error().text);
        if (bbs::MessageResult<> vga = pictures::write_snapshot(dir / (name + ".vga"), state);
            !vga.ok())
            fail(vga.error().text);
    }
}

void WindowDisplay::note_present(const pc::VisibleState& state) {
    const std::uint64_t latency_ns =
        clock_.now_ns() - pc::vga_timing::retrace_start_ns(state.frame);
    ++stats_.frames_presented;
    stats_.total_latency_ns += latency_ns;
    stats_.max_latency_ns = std::max(stats_.max_latency_ns, latency_ns);
}

}  // namespace display::window
