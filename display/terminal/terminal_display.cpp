#include "display/terminal/terminal_display.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

#include "common/protected_path.h"
#include "common/quoted_value.h"
#include "display/pictures/graphics_renderer.h"
#include "display/pictures/snapshot.h"
#include "display/program.h"
#include "display/terminal/asciicast_recorder.h"
#include "display/terminal/terminal_probe.h"
#include "display/terminal/terminal_signals.h"
#include "pc/keyboard.h"
#include "pc/stop_run.h"

namespace display::terminal {
namespace {

// Earlier output still waiting below this many bytes does not hold a frame back, whatever the
// size of the last frame.
constexpr std::size_t kLeastBacklogBytes = 256;
// A lone Esc is the Esc key once nothing more has come for this long.
constexpr std::uint64_t kEscapeWaitUs = 50'000;
// Pixel pictures cost far more to make than cells: at most this many a second.
constexpr std::uint64_t kPixelFrameIntervalUs = 40'000;
// A recording for a player takes at most one text frame in this long: every fourth retrace of the
// VGA's 70 a second. That is smooth enough to watch, and it keeps the fades, which repaint every
// cell in 24-bit colour at each step, from making most of the file.
constexpr std::uint64_t kRecordingFrameIntervalUs = 50'000;
// How long the last screen and the terminal's restoring may take on a slow link.
constexpr int kFinishTimeoutMs = 10'000;
// A terminal that has not answered a cursor position request for this long is taken to have
// stopped answering; the link's own queue is then all there is to go by.
constexpr std::uint64_t kAnswerWaitUs = 5'000'000;
// Cursor position request: answered once everything written before it has been drawn.
constexpr std::string_view kAskCursorPosition = "\x1b[6n";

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

TerminalDisplay::TerminalDisplay(TerminalDisplayConfig config, TerminalLink& link,
                                 cells::Font8x8 font, input::TerminalInputDecoder decoder,
                                 std::vector<std::uint16_t> typed_keys)
    : config_(std::move(config)),
      link_(link),
      builder_(font, cell_options(config_.features)),
      encoder_(config_.features),
      decoder_(std::move(decoder)),
      typed_keys_(std::move(typed_keys)),
      scripted_keys_(config_.script.keys),
      snapshots_(config_.script.snapshot_ms),
      ask_for_answers_(config_.terminal_answers && !config_.scripted),
      // The answers to the questions at the start are no answers to frames.
      answers_asked_(decoder_.replies().cursor_reports) {
    if (!config_.scripted) update_size();
    // A picture of the whole screen needs all of its cells. A sixel picture that reaches the
    // terminal's last row would scroll it, so on a terminal of just 25 rows it covers 24.
    const bool whole_screen_fits = size_.columns >= pc::kTextColumns && size_.rows >= pc::kTextRows;
    if (config_.features.pixels != pixels::PixelProtocol::None && whole_screen_fits) {
        const bool sixel_on_last_row =
            config_.features.pixels == pixels::PixelProtocol::Sixel && size_.rows == pc::kTextRows;
        pixel_encoder_ = std::make_unique<pixels::PixelFrameEncoder>(
            config_.features.pixels, pc::kTextColumns,
            sixel_on_last_row ? pc::kTextRows - 1 : pc::kTextRows, config_.features.cell_width_px,
            config_.features.cell_height_px);
    }
}

TerminalDisplay::~TerminalDisplay() = default;

void TerminalDisplay::record_to(std::unique_ptr<AsciicastRecorder> recorder) {
    recorder_ = std::move(recorder);
}

void TerminalDisplay::show_frame(const pc::VisibleState& state) {
    check_for_requests();
    frame_time_us_ = state.time_us;
    if (!config_.scripted) read_input(state.time_us);
    // A terminal may reflow or clear its picture when it is resized: paint it all again.
    if (!config_.scripted &&
        (TerminalSignals::take_resize() || decoder_.telnet().take_window_change())) {
        update_size();
        encoder_.forget_shown();
    }
    if (state.mode == pc::VideoMode::Graphics320x200 && pixel_encoder_) {
        send_pixel_frame(state);
    } else {
        if (showing_pixels_) leave_pixels();
        send_text_frame(state);
    }
    write_snapshots(state);
}

void TerminalDisplay::send_text_frame(const pc::VisibleState& state) {
    // On a slow link the frames in between are passed over: only the newest is ever sent.
    if (!config_.scripted && !ready_for_frame(state.time_us)) return;
    if (recording_passes_over(state)) return;
    builder_.build(state, next_);
    frame_bytes_.clear();
    encoder_.encode(next_, frame_bytes_);
    if (frame_bytes_.empty()) return;
    last_text_frame_us_ = state.time_us;
    ask_for_answer(state.time_us);
    send(frame_bytes_);
}

// The frames in between are passed over as on a slow link; the frame of a snapshot's retrace is
// always taken, so that its T.out ends with the screen of its T.vga.
bool TerminalDisplay::recording_passes_over(const pc::VisibleState& state) const {
    if (!recorder_ || !last_text_frame_us_ || snapshots_.due(state.time_us)) return false;
    return state.time_us - *last_text_frame_us_ < kRecordingFrameIntervalUs;
}

// A recording also gets the picture of every retrace that it takes a snapshot at, so that each
// T.out ends with the picture of its T.vga.
bool TerminalDisplay::pixel_frame_due(const pc::VisibleState& state) const {
    if (config_.scripted && snapshots_.due(state.time_us)) return true;
    return !showing_pixels_ || state.time_us - last_pixel_frame_us_ >= kPixelFrameIntervalUs;
}

void TerminalDisplay::send_pixel_frame(const pc::VisibleState& state) {
    if (!pixel_frame_due(state)) return;
    if (!config_.scripted && !ready_for_frame(state.time_us)) return;
    pictures::render_graphics(state, picture_);
    frame_bytes_.clear();
    if (!showing_pixels_) {
        // The cells under the picture are left as they are; they are painted again afterwards.
        encoder_.forget_shown();
        showing_pixels_ = true;
    }
    pixel_encoder_->encode(picture_, frame_bytes_);
    last_pixel_frame_us_ = state.time_us;
    ask_for_answer(state.time_us);
    send(frame_bytes_);
}

void TerminalDisplay::leave_pixels() {
    frame_bytes_.clear();
    pixel_encoder_->remove(frame_bytes_);
    send(frame_bytes_);
    showing_pixels_ = false;
}

void TerminalDisplay::deliver_keys(std::uint64_t now_us, pc::Keyboard& keyboard) {
    check_for_requests();
    if (config_.scripted) {
        scripted_keys_.deliver(now_us, keyboard, display_name(config_.kind));
        return;
    }
    read_input(now_us);
    for (const std::uint16_t key : typed_keys_)
        keyboard.press(key);  // a full buffer drops the key, as on the PC
    typed_keys_.clear();
}

void TerminalDisplay::read_input(std::uint64_t now_us) {
    std::array<std::uint8_t, 256> buffer{};
    while (const std::size_t got = link_.read_some(buffer)) {
        decoder_.decode(std::span<const std::uint8_t>(buffer.data(), got), typed_keys_);
        last_input_us_ = now_us;
    }
    if (decoder_.telnet().has_answers()) send_telnet_answers();
    if (decoder_.has_pending() && now_us - last_input_us_ >= kEscapeWaitUs)
        decoder_.flush_pending(typed_keys_);
    // A caller's connection or a pipe at its end brings no key again: the caller has gone, even
    // if the other way is still open. A terminal's input is left alone; a hang-up there shows as
    // SIGHUP or a failed write.
    if (link_.input_closed() && link_.input_kind() != LinkKind::Terminal)
        throw link_lost("the link went away (its input ended)");
}

bool TerminalDisplay::answer_awaited() const {
    return ask_for_answers_ && decoder_.replies().cursor_reports < answers_asked_;
}

bool TerminalDisplay::ready_for_frame(std::uint64_t now_us) {
    if (!send_unsent()) return false;
    if (answer_awaited()) {
        if (now_us - asked_at_us_ < kAnswerWaitUs) return false;
        ask_for_answers_ = false;
    }
    return !link_is_busy();
}

void TerminalDisplay::ask_for_answer(std::uint64_t now_us) {
    if (!ask_for_answers_) return;
    frame_bytes_.append(kAskCursorPosition);
    ++answers_asked_;
    asked_at_us_ = now_us;
}

// An answer still on its way when the program ends would land at the shell's prompt as typing.
void TerminalDisplay::wait_for_last_answer() {
    constexpr int kLastAnswerWaitMs = 2000;
    read_answers_until(link_, decoder_, typed_keys_, kLastAnswerWaitMs,
                       [this] { return !answer_awaited(); });
}

void TerminalDisplay::finish(const pc::VisibleState& final_state) {
    if (showing_pixels_) leave_pixels();
    // What the program leaves behind stays on the terminal, so blinking text and the cursor show
    // in their visible phase.
    pc::VisibleState shown = final_state;
    shown.blink_on = true;
    builder_.build(shown, next_);
    frame_bytes_.clear();
    encoder_.encode(next_, frame_bytes_);
    encoder_.leave(frame_bytes_);
    ask_for_answer(0);
    if (keeps_transcript()) transcript_.append(frame_bytes_);
    append_for_link(frame_bytes_, unsent_);
    const Status recorded = finish_recording(final_state.time_us, frame_bytes_);
    const bool written = link_.write_all(unsent_, kFinishTimeoutMs);
    unsent_.clear();
    if (written) wait_for_last_answer();
    if (keeps_transcript()) write_snapshot_files("end", shown);
    if (!written && StopSignals::requested() == 0 && !link_lost_) {
        throw failure(config_.kind, "the last screen could not be sent: the link went away");
    }
    if (!recorded.ok()) throw failure(config_.kind, recorded.message());
}

void TerminalDisplay::check_for_requests() {
    // Asked from outside to end: the launcher gives the terminal back and ends by the signal.
    if (StopSignals::requested() != 0) throw pc::StopRun{kExitNormal, ""};
}

TerminalSize TerminalDisplay::telnet_window() const {
    const auto window = decoder_.telnet().window();
    if (!window) return TerminalSize{pc::kTextColumns, pc::kTextRows};
    return TerminalSize{window->columns, window->rows};
}

// The terminal's size as the kernel knows it, else as the caller's telnet client reported it.
void TerminalDisplay::update_size() {
    const TerminalSize size = link_.size().value_or(telnet_window());
    if (size.columns < pc::kTextColumns || size.rows < pc::kTextRows) {
        TerminalSize smallest = clipped_to_.value_or(size);
        smallest.columns = std::min(smallest.columns, size.columns);
        smallest.rows = std::min(smallest.rows, size.rows);
        clipped_to_ = smallest;
    }
    if (size == size_) return;
    size_ = size;
    encoder_.set_size(size.columns, size.rows);
}

bool TerminalDisplay::send_unsent() {
    if (unsent_.empty()) return true;
    const TerminalLink::Written written = link_.write_some(unsent_);
    if (written.failed) throw link_lost("the link went away");
    unsent_.erase(0, written.bytes);
    return unsent_.empty();
}

pc::StopRun TerminalDisplay::link_lost(const std::string& what) {
    link_lost_ = true;
    return failure(config_.kind, what);
}

bool TerminalDisplay::link_is_busy() const {
    return link_.queued_output() > std::max(last_frame_size_, kLeastBacklogBytes);
}

// On a telnet connection a byte 255 of the screen goes out twice, as telnet data.
void TerminalDisplay::append_for_link(const std::string& bytes, std::string& out) const {
    if (decoder_.telnet().active()) {
        input::TelnetSession::append_as_data(bytes, out);
    } else {
        out += bytes;
    }
}

void TerminalDisplay::send(const std::string& bytes) {
    if (bytes.empty()) return;
    if (keeps_transcript()) transcript_.append(bytes);
    record_output(bytes);
    last_frame_size_ = bytes.size();
    if (config_.scripted) {
        // A repeatable run waits for its output: every frame is part of the recording.
        if (!link_.write_all(bytes, -1)) throw link_lost("the output went away");
        return;
    }
    const std::string* out = &bytes;
    if (decoder_.telnet().active()) {
        link_bytes_.clear();
        append_for_link(bytes, link_bytes_);
        out = &link_bytes_;
    }
    // Only what the link does not take at once is kept for later.
    const TerminalLink::Written written = link_.write_some(*out);
    if (written.failed) throw link_lost("the link went away");
    unsent_.assign(*out, written.bytes);
}

// Telnet answers go after whatever of the last frame is still waiting, never inside it.
void TerminalDisplay::send_telnet_answers() {
    const bool nothing_waiting = unsent_.empty();
    decoder_.telnet().move_answers(unsent_);
    if (nothing_waiting) send_unsent();
}

void TerminalDisplay::record_output(std::string_view bytes) {
    if (!recorder_) return;
    const Status recorded = recorder_->record(frame_time_us_, bytes);
    if (recorded.ok()) return;
    recorder_.reset();  // given up, so that the end does not report it again
    throw failure(config_.kind, recorded.message());
}

// The last screen goes into the recording and the file is closed; a failure is reported once the
// terminal has been given back.
Status TerminalDisplay::finish_recording(std::uint64_t time_us, std::string_view bytes) {
    if (!recorder_) return {};
    Status recorded = recorder_->record(time_us, bytes);
    Status closed = recorder_->finish();
    recorder_.reset();
    return recorded.ok() ? closed : recorded;
}

void TerminalDisplay::write_snapshots(const pc::VisibleState& state) {
    while (snapshots_.due(state.time_us))
        write_snapshot_files(snapshots_.take(), state);
}

void TerminalDisplay::write_snapshot_files(const std::string& name, const pc::VisibleState& state) {
    const auto& dir = config_.script.snapshot_dir;
    if (Status status = pictures::write_snapshot(dir / (name + ".vga"), state); !status.ok())
        throw failure(config_.kind, status.message());
    const std::filesystem::path transcript = dir / (name + ".out");
    std::FILE* out = bbs::open_protected_stream(transcript.native(), "wb");
    const bool written = out != nullptr && std::fwrite(transcript_.data(), 1, transcript_.size(),
                                                       out) == transcript_.size();
    if ((out != nullptr && std::fclose(out) != 0) || !written)
        throw failure(config_.kind, "cannot write " + bbs::quoted_value(transcript.string()));
}

}  // namespace display::terminal
