#include "display/terminal/terminal_display.h"

#include <algorithm>
#include <csignal>
#include <utility>

#include "display/pictures/graphics_renderer.h"
#include "display/program.h"
#include "display/stop_signals.h"
#include "display/terminal/output/terminal_reset.h"
#include "display/terminal/recording/asciicast_recorder.h"
#include "display/terminal/screen_size_notes.h"
#include "display/terminal/terminal_signals.h"
#include "pc/keyboard.h"
#include "pc/stop_run.h"

namespace display::terminal {
namespace {

// Pixel pictures cost far more to make than cells: at most this many a second.
constexpr std::uint64_t kPixelFrameIntervalUs = 40'000;
// How long the last screen and the terminal's restoring may take on a slow link.
constexpr int kFinishTimeoutMs = 10'000;
// How long an answer to the last frame may take before the program ends, and before it stops
// (Ctrl-Z).
constexpr int kLastAnswerWaitMs = 2000;
constexpr int kStopAnswerWaitMs = 500;
// How long giving the terminal back before a stop may take.
constexpr int kGiveBackTimeoutMs = 2000;

// A stop that fails the run, its message naming the display.
pc::StopRun failure(DisplayKind kind, const std::string& what) {
    return pc::StopRun{kExitFailed, std::string(display_name(kind)) + ": " + what};
}

cells::CellScreenOptions cell_options(const output::TerminalFeatures& features) {
    return cells::CellScreenOptions{.colours = features.colours,
                                    .palette_follows_dac = features.palette_updates};
}

}  // namespace

const char* display_name(DisplayKind kind) {
    return kind == DisplayKind::Ansi ? "ANSI display" : "terminal display";
}

TerminalDisplay::TerminalDisplay(TerminalDisplayConfig config,
                                 connection::TerminalConnection& connection, cells::Font8x8 font)
    : config_(std::move(config)),
      connection_(connection),
      builder_(font, cell_options(config_.features)),
      encoder_(config_.features),
      scripted_keys_(config_.script.keys),
      record_(config_.script) {
    if (config_.terminal_answers && !config_.scripted) connection_.pace_by_answers();
    if (!config_.scripted) update_size();
    // A picture of the whole screen needs all of its cells; its protocol says how many rows it
    // may cover.
    const bool whole_screen_fits = size_.columns >= pc::kTextColumns && size_.rows >= pc::kTextRows;
    if (const pixels::PixelProtocol* protocol = config_.features.pixels;
        protocol != nullptr && whole_screen_fits) {
        pixels_.encoder = std::make_unique<pixels::PixelFrameEncoder>(
            protocol, pc::kTextColumns, protocol->picture_rows(pc::kTextRows, size_.rows),
            config_.features.cell_width_px, config_.features.cell_height_px);
    }
}

TerminalDisplay::~TerminalDisplay() = default;

void TerminalDisplay::record_to(std::unique_ptr<recording::AsciicastRecorder> recorder) {
    record_.record_to(std::move(recorder));
}

void TerminalDisplay::show_frame(const pc::VisibleState& state) {
    check_for_requests();
    record_.set_frame_time(state.time_us);
    if (!config_.scripted) read_input(state.time_us);
    // A terminal may reflow or clear its picture when it is resized: paint it all again.
    if (!config_.scripted && (TerminalSignals::take_resize() || connection_.take_window_change())) {
        update_size();
        encoder_.forget_shown();
    }
    if (state.mode == pc::VideoMode::Graphics320x200 && pixels_.encoder) {
        send_pixel_frame(state);
    } else {
        if (pixels_.showing) leave_pixels();
        send_text_frame(state);
    }
    check(record_.write_due_snapshots(state));
}

void TerminalDisplay::send_text_frame(const pc::VisibleState& state) {
    // On a slow link the frames in between are passed over: only the newest is ever sent.
    if (!config_.scripted && !ready_for_frame(state.time_us)) return;
    if (record_.passes_over(state.time_us)) return;
    builder_.build(state, next_);
    frame_bytes_.clear();
    encoder_.encode(next_, frame_bytes_);
    if (frame_bytes_.empty()) return;
    record_.text_frame_sent(state.time_us);
    connection_.ask_for_answer(frame_bytes_, state.time_us);
    send(frame_bytes_);
}

// A recording also gets the picture of every retrace that it takes a snapshot at, so that each
// T.out ends with the picture of its T.vga.
bool TerminalDisplay::pixel_frame_due(const pc::VisibleState& state) const {
    if (config_.scripted && record_.snapshot_due(state.time_us)) return true;
    return !pixels_.showing || state.time_us - pixels_.last_frame_us >= kPixelFrameIntervalUs;
}

void TerminalDisplay::send_pixel_frame(const pc::VisibleState& state) {
    if (!pixel_frame_due(state)) return;
    if (!config_.scripted && !ready_for_frame(state.time_us)) return;
    pictures::render_graphics(state, pixels_.picture);
    frame_bytes_.clear();
    if (!pixels_.showing) {
        // The cells under the picture are left as they are; they are painted again afterwards.
        encoder_.forget_shown();
        pixels_.showing = true;
        TerminalSignals::pictures_shown(true);
    }
    // The text screen's cursor would show over the picture, where the PC has none.
    encoder_.hide_cursor(frame_bytes_);
    pixels_.encoder->encode(pixels_.picture, frame_bytes_);
    pixels_.last_frame_us = state.time_us;
    connection_.ask_for_answer(frame_bytes_, state.time_us);
    send(frame_bytes_);
}

void TerminalDisplay::leave_pixels() {
    frame_bytes_.clear();
    leave_pixels_into(frame_bytes_);
    send(frame_bytes_);
}

void TerminalDisplay::leave_pixels_into(std::string& out) {
    pixels_.encoder->remove(out);
    pixels_.showing = false;
    TerminalSignals::pictures_shown(false);
}

void TerminalDisplay::deliver_keys(std::uint64_t now_us, pc::Keyboard& keyboard) {
    check_for_requests();
    if (config_.scripted) {
        check(connection_.check_time_left(now_us));
        scripted_keys_.deliver(now_us, keyboard, display_name(config_.kind));
        return;
    }
    read_input(now_us);
    connection_.deliver_keys(keyboard);
}

void TerminalDisplay::read_input(std::uint64_t now_us) {
    check(connection_.take_input(now_us));
}

bool TerminalDisplay::ready_for_frame(std::uint64_t now_us) {
    check(connection_.send_unsent());
    return !connection_.busy(now_us);
}

void TerminalDisplay::finish(const pc::VisibleState& final_state) {
    if (pixels_.showing) leave_pixels();
    // What the program leaves behind stays on the terminal, so blinking text and the cursor show
    // in their visible phase.
    pc::VisibleState shown = final_state;
    shown.blink_on = true;
    builder_.build(shown, next_);
    frame_bytes_.clear();
    encoder_.encode(next_, frame_bytes_);
    encoder_.leave(frame_bytes_);
    append_parting_line(frame_bytes_);
    connection_.ask_for_answer(frame_bytes_, 0);
    record_.add_to_transcript(frame_bytes_);
    const bbs::MessageResult<> recorded =
        record_.finish_recording(final_state.time_us, frame_bytes_);
    const bool written = connection_.send_all(frame_bytes_, kFinishTimeoutMs);
    if (written) connection_.wait_for_last_answer(kLastAnswerWaitMs);
    check(record_.write_end_snapshot(shown));
    if (!written && StopSignals::requested() == 0 && !connection_.lost()) {
        throw failure(config_.kind, "the last screen could not be sent: the link went away");
    }
    check(recorded);
}

// A caller let go reads why on the bottom row, in the terminal's own colours.
void TerminalDisplay::append_parting_line(std::string& out) const {
    const std::string_view line = connection_.parting_line();
    if (line.empty()) return;
    out += "\x1b[" + std::to_string(size_.rows) + ";1H";
    out += output::kResetColours;
    out += "\x1b[K";
    out += line;
    out += "\r\n";
}

void TerminalDisplay::check_for_requests() {
    // Asked from outside to end: the launcher gives the terminal back and ends by the signal.
    if (StopSignals::requested() != 0) throw pc::StopRun{kExitNormal, ""};
    if (const int stop = TerminalSignals::take_stop(); stop != 0) stop_for(stop);
}

// A job-control stop (Ctrl-Z, or the terminal's stop of a job in the background): the terminal
// is given back as at the end, the process stops, and once it goes on in the foreground the
// terminal is taken again and painted anew. A repeatable run's output is a recording, into which
// nothing of this goes.
void TerminalDisplay::stop_for(int signal_number) {
    if (config_.scripted) {
        stop_by_signal(signal_number);
        return;
    }
    connection::TerminalLink& link = connection_.link();
    if (link.in_foreground()) connection_.wait_for_last_answer(kStopAnswerWaitMs);
    frame_bytes_.clear();
    if (pixels_.showing) leave_pixels_into(frame_bytes_);
    encoder_.leave(frame_bytes_);
    record_.add_to_transcript(frame_bytes_);
    {
        TerminalWritesAllowed from_the_background;
        connection_.send_all(frame_bytes_, kGiveBackTimeoutMs);
        link.give_back();
    }
    stop_by_signal(signal_number);
    // Continued in the background, it would be stopped by the terminal at its first write.
    if (!link.in_foreground()) stop_by_signal(SIGTTOU);
    link.take_again();
    encoder_.forget_shown();
    // Questions the terminal did not answer before the stop are answered no more.
    connection_.forget_answers_awaited();
}

void TerminalDisplay::check(const bbs::MessageResult<>& status) const {
    if (!status.ok()) throw failure(config_.kind, status.error().text);
}

// The terminal's size as the kernel knows it, else as the caller's telnet client reported it.
void TerminalDisplay::update_size() {
    const connection::TerminalSize size = connection_.size();
    if (smaller_than_the_pc_screen(size)) {
        connection::TerminalSize smallest = clipped_to_.value_or(size);
        smallest.columns = std::min(smallest.columns, size.columns);
        smallest.rows = std::min(smallest.rows, size.rows);
        clipped_to_ = smallest;
    }
    if (size == size_) return;
    size_ = size;
    encoder_.set_size(size.columns, size.rows);
}

void TerminalDisplay::send(const std::string& bytes) {
    if (bytes.empty()) return;
    check(record_.add(bytes));
    // A repeatable run waits for its output: every frame is part of the recording.
    check(config_.scripted ? connection_.send_waiting(bytes) : connection_.send(bytes));
}

}  // namespace display::terminal
