#include "pc/display/window_display.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "pc/display/launch.h"
#include "pc/display/png_file.h"
#include "pc/display/screen_renderer.h"
#include "pc/display/snapshot.h"
#include "pc/display/window_geometry.h"
#include "pc/keyboard.h"
#include "pc/stop_run.h"
#include "pc/vga_timing.h"

namespace pc::display {
namespace {

bool same_dac(const VisibleState& a, const VisibleState& b) {
    return std::memcmp(a.dac.data(), b.dac.data(), sizeof(a.dac)) == 0 &&
           a.text_colour_to_dac == b.text_colour_to_dac;
}

[[noreturn]] void fail(const std::string& message) {
    throw StopRun{kExitFailed, "window display: " + message};
}

}  // namespace

WindowDisplay::WindowDisplay(SdlScreen& screen, const Clock& clock, const StopSignals& signals,
                             const DisplaySettings& settings,
                             std::array<std::uint8_t, kFont8x16Bytes> font)
    : screen_(screen),
      clock_(clock),
      signals_(signals),
      settings_(settings),
      font_(font),
      snapshots_(settings.script.snapshot_ms) {}

void WindowDisplay::show_frame(const VisibleState& state) {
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

void WindowDisplay::deliver_keys(std::uint64_t now_us, Keyboard& keyboard) {
    poll_and_check_stop();
    if (settings_.script.keys_given) {
        const auto& keys = settings_.script.keys;
        while (next_scripted_key_ < keys.size() && keys[next_scripted_key_].at_ms * 1000 <= now_us)
            keyboard.press(keys[next_scripted_key_++].key);
        return;
    }
    // A full BIOS buffer drops the rest, as on the PC.
    for (std::size_t i = 0; i < typed_count_; ++i)
        keyboard.press(typed_[i]);
    typed_count_ = 0;
}

void WindowDisplay::finish(const VisibleState&) {}

void WindowDisplay::key(std::uint16_t bios_word) {
    if (settings_.script.keys_given || typed_count_ == typed_.size()) return;
    typed_[typed_count_++] = bios_word;
}

void WindowDisplay::close() {
    close_requested_ = true;
}

void WindowDisplay::poll_and_check_stop() {
    if (screen_.poll_events(*this)) redraw_needed_ = true;
    if (close_requested_ || signals_.requested() != 0) throw StopRun{kExitNormal, ""};
}

bool WindowDisplay::is_late(const VisibleState& state) const {
    return clock_.now_ns() >= vga_timing::retrace_start_ns(state.frame + 1);
}

bool WindowDisplay::same_as_shown(const VisibleState& state) const {
    if (state.mode != shown_.mode || !same_dac(state, shown_)) return false;
    if (state.mode == VideoMode::Graphics320x200) return state.graphics == shown_.graphics;
    // Blinking and the cursor are seen in text mode alone.
    return state.blink_on == shown_.blink_on && state.cursor_column == shown_.cursor_column &&
           state.cursor_row == shown_.cursor_row && state.text == shown_.text;
}

void WindowDisplay::draw(const VisibleState& state) {
    render_screen(state, font_, rendered_);
    const PictureShape shape = picture_shape(state.mode, settings_.aspect);
    const RgbImage* picture = &rendered_;
    if (shape.picture_height != shape.source_height) {
        repeat_rows(rendered_, shape, shaped_);
        picture = &shaped_;
    }
    if (Status drawn = screen_.draw(*picture, shape); !drawn.ok()) fail(drawn.message());
    shown_ = state;
    redraw_needed_ = false;
}

void WindowDisplay::take_snapshots(const VisibleState& state) {
    if (Status read = screen_.read_back(read_back_); !read.ok()) fail(read.message());
    const auto& dir = settings_.script.snapshot_dir;
    while (snapshots_.due(state.time_us)) {
        const std::string name = snapshots_.take();
        if (Status png = write_png(dir / (name + ".png"), read_back_); !png.ok())
            fail(png.message());
        if (Status vga = write_snapshot(dir / (name + ".vga"), state); !vga.ok())
            fail(vga.message());
    }
}

void WindowDisplay::note_present(const VisibleState& state) {
    const std::uint64_t latency_ns = clock_.now_ns() - vga_timing::retrace_start_ns(state.frame);
    ++stats_.frames_presented;
    stats_.total_latency_ns += latency_ns;
    stats_.max_latency_ns = std::max(stats_.max_latency_ns, latency_ns);
}

}  // namespace pc::display
