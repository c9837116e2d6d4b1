#include "display/terminal/connection/terminal_connection.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <utility>

#include "pc/visible_state.h"

namespace display::terminal::connection {
namespace {

// A lone Esc is the Esc key once nothing more has come for this long.
constexpr std::uint64_t kEscapeWaitUs = 50'000;
// Earlier output still waiting below this many bytes does not hold a frame back, whatever the
// size of the last frame.
constexpr std::size_t kLeastBacklogBytes = 256;
// A terminal that has not answered a cursor position request for this long is taken to have
// stopped answering; the link's own queue is then all there is to go by.
constexpr std::uint64_t kAnswerWaitUs = 5'000'000;
// Cursor position request: answered once everything written before it has been drawn.
constexpr std::string_view kAskCursorPosition = "\x1b[6n";
// What one look at the input reads at most: a flood is taken in pieces between frames, so that
// the machine's clock goes on.
constexpr std::size_t kMaxBytesPerLook = 1 << 20;
// What the caller reads when the door lets it go.
constexpr std::string_view kTimeUpLine = "Your time on the BBS is up: goodbye!";

std::string idle_line(std::uint64_t seconds) {
    return "No key for " + std::to_string(seconds) + " seconds: back to the BBS.";
}

int elapsed_ms(std::chrono::steady_clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count());
}

}  // namespace

TerminalConnection::TerminalConnection(int input_fd, int output_fd, bool raw_input)
    : link_(input_fd, output_fd, raw_input) {}

bool TerminalConnection::ask(std::string_view questions, int timeout_ms) {
    input_.allow_answers_to(questions);
    answers_.clear();
    input_.telnet().move_answers(answers_);
    answers_.append(questions);
    return link_.write_all(answers_, timeout_ms);
}

void TerminalConnection::read_answers_until(int timeout_ms, const std::function<bool()>& answered) {
    const auto start = std::chrono::steady_clock::now();
    while (!answered()) {
        const int left_ms = timeout_ms - elapsed_ms(start);
        if (left_ms <= 0 || !link_.wait_for_input(left_ms)) break;
        const std::size_t got = link_.read_some(read_buffer_);
        if (got == 0 && link_.input_closed()) break;
        input_.take(std::span<const std::uint8_t>(read_buffer_.data(), got));
        if (input_.telnet().has_answers()) {
            answers_.clear();
            input_.telnet().move_answers(answers_);
            if (!link_.write_all(answers_, std::max(left_ms, 0))) break;
        }
    }
}

void TerminalConnection::pace_by_answers() {
    ask_for_answers_ = true;
    // The answers to the questions at the start are no answers to frames.
    answers_asked_ = input_.replies().cursor_reports;
}

void TerminalConnection::ask_for_answer(std::string& frame, std::uint64_t now_us) {
    if (!ask_for_answers_) return;
    frame.append(kAskCursorPosition);
    ++answers_asked_;
    asked_at_us_ = now_us;
}

bool TerminalConnection::answer_awaited() const {
    return ask_for_answers_ && input_.replies().cursor_reports < answers_asked_;
}

void TerminalConnection::wait_for_last_answer(int timeout_ms) {
    read_answers_until(timeout_ms, [this] { return !answer_awaited(); });
}

void TerminalConnection::forget_answers_awaited() {
    answers_asked_ = replies().cursor_reports;
}

bbs::MessageResult<> TerminalConnection::take_input(std::uint64_t now_us) {
    std::size_t taken = 0;
    while (taken < kMaxBytesPerLook) {
        const std::size_t got = link_.read_some(read_buffer_);
        if (got == 0) break;
        input_.take(std::span<const std::uint8_t>(read_buffer_.data(), got));
        taken += got;
        last_input_us_ = now_us;
        if (input_.telnet().has_answers()) {
            if (bbs::MessageResult<> sent = send_telnet_answers(); !sent.ok()) return sent;
        }
    }
    if (input_.has_pending() && now_us - last_input_us_ >= kEscapeWaitUs) input_.flush_pending();
    if (input_.keys_typed() != keys_seen_) {
        keys_seen_ = input_.keys_typed();
        last_key_us_ = now_us;
    }
    // A caller's connection or a pipe at its end brings no key again: the caller has gone, even
    // if the other way is still open. A terminal's input is left alone; a hang-up there shows as
    // SIGHUP or a failed write.
    if (link_.input_closed() && link_.input_kind() != LinkKind::Terminal)
        return lose("the link went away (its input ended)");
    if (idle_limit_us_ > 0 && now_us - last_key_us_ >= idle_limit_us_) {
        const std::uint64_t seconds = idle_limit_us_ / 1'000'000;
        return let_go(
            "the caller typed nothing for " + std::to_string(seconds) + " s and was let go",
            idle_line(seconds));
    }
    return check_time_left(now_us);
}

bbs::MessageResult<> TerminalConnection::check_time_left(std::uint64_t now_us) {
    if (time_up_at_us_ && now_us >= *time_up_at_us_)
        return let_go("the caller's time on the BBS was up and the caller was let go",
                      std::string(kTimeUpLine));
    return {};
}

// Telnet answers go after whatever of the last frame is still waiting, never inside it.
bbs::MessageResult<> TerminalConnection::send_telnet_answers() {
    answers_.clear();
    input_.telnet().move_answers(answers_);
    const bool nothing_waiting = unsent_.empty();
    if (!unsent_.add_answers(answers_))
        return lose("the link went away (the caller reads nothing of what is sent)");
    return nothing_waiting ? send_unsent() : bbs::MessageResult<>{};
}

// On a telnet connection a byte 255 of the screen goes out twice, as telnet data.
std::string_view TerminalConnection::as_link_data(std::string_view bytes) {
    if (!input_.telnet().active()) return bytes;
    link_data_.clear();
    TelnetSession::append_as_data(bytes, link_data_);
    return link_data_;
}

bbs::MessageResult<> TerminalConnection::send(std::string_view bytes) {
    if (bytes.empty()) return {};
    last_send_size_ = bytes.size();
    const std::string_view out = as_link_data(bytes);
    if (!unsent_.empty()) {
        unsent_.add_frame(out);
        return send_unsent();
    }
    // Only what the link does not take at once is kept for later.
    const TerminalLink::Written written = link_.write_some(out);
    if (written.failed) return lose("the link went away");
    unsent_.add_frame(out.substr(written.bytes));
    return {};
}

bool TerminalConnection::send_all(std::string_view bytes, int timeout_ms) {
    unsent_.add_frame(as_link_data(bytes));
    const bool written = link_.write_all(unsent_.view(), timeout_ms);
    unsent_.clear();
    return written;
}

bbs::MessageResult<> TerminalConnection::send_waiting(std::string_view bytes) {
    if (!send_all(bytes, -1)) return lose("the output went away");
    return {};
}

bbs::MessageResult<> TerminalConnection::send_unsent() {
    if (unsent_.empty()) return {};
    const TerminalLink::Written written = link_.write_some(unsent_.view());
    if (written.failed) return lose("the link went away");
    unsent_.taken(written.bytes);
    return {};
}

bool TerminalConnection::busy(std::uint64_t now_us) {
    if (!unsent_.empty()) return true;
    if (answer_awaited()) {
        if (now_us - asked_at_us_ < kAnswerWaitUs) return true;
        ask_for_answers_ = false;
    }
    return link_.queued_output() > std::max(last_send_size_, kLeastBacklogBytes);
}

TerminalSize TerminalConnection::size() const {
    return reported_size().value_or(TerminalSize{pc::kTextColumns, pc::kTextRows});
}

std::optional<TerminalSize> TerminalConnection::reported_size() const {
    if (const auto size = link_.size()) return *size;
    if (const auto window = input_.telnet().window())
        return TerminalSize{window->columns, window->rows};
    return std::nullopt;
}

bbs::MessageResult<> TerminalConnection::lose(std::string what) {
    lost_ = true;
    return bbs::error_message(std::move(what));
}

// The end is said here; the link itself still works, to carry the parting line.
bbs::MessageResult<> TerminalConnection::let_go(std::string what, std::string parting_line) {
    lost_ = true;
    parting_line_ = std::move(parting_line);
    return bbs::error_message(std::move(what));
}

}  // namespace display::terminal::connection
