#include "caller_terminal.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <thread>

namespace advert::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using display::testing::VtermScreen;

constexpr std::string_view kRingNow = " RING NOW - 01632 960123 : The Quillmoor BBS";
// A screen that waits for a key must still be there this long after it showed.
constexpr auto kScreenKept = 1500ms;

// Cursor position reports out of what libvterm answered.
std::string cursor_positions(const std::string& answers) {
    std::string kept;
    std::size_t at = 0;
    while ((at = answers.find("\x1b[", at)) != std::string::npos) {
        std::size_t end = at + 2;
        while (end < answers.size() &&
               (answers[end] == ';' || (answers[end] >= '0' && answers[end] <= '9')))
            ++end;
        if (end < answers.size() && answers[end] == 'R') kept += answers.substr(at, end + 1 - at);
        at = end;
    }
    return kept;
}

// The questions the answering terminals answer, in searched_to_'s order.
constexpr std::array<std::string_view, 6> kQuestions = {"\x1b[c",      "\x1b[<c",  "\x1b]4;0;?",
                                                        "\x1b_Gi=31,", "\x1b[16t", "\x1b[?2;1;0S"};

std::string palette_answers() {
    std::string answers;
    for (int n = 0; n < 16; ++n) {
        const std::uint32_t rgb = CallerTerminal::palette_colour(n);
        char entry[48];
        std::snprintf(entry, sizeof entry, "\x1b]4;%d;rgb:%02x%02x/%02x%02x/%02x%02x\x1b\\", n,
                      rgb >> 16, rgb >> 16, rgb >> 8 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF,
                      rgb & 0xFF);
        answers += entry;
    }
    return answers;
}

// All 16 entries in one answer: "ESC ] 4 ; 0 ; rgb:... ; 1 ; rgb:... ESC \\".
std::string joined_palette_answer() {
    std::string answer = "\x1b]4";
    for (int n = 0; n < 16; ++n) {
        const std::uint32_t rgb = CallerTerminal::palette_colour(n);
        char entry[48];
        std::snprintf(entry, sizeof entry, ";%d;rgb:%02x%02x/%02x%02x/%02x%02x", n, rgb >> 16,
                      rgb >> 16, rgb >> 8 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF, rgb & 0xFF);
        answer += entry;
    }
    return answer + "\x1b\\";
}

double seconds_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

CallerTerminal::CallerTerminal(int fd, display::cells::CharacterSet characters,
                               int bytes_per_second, Answers answers, int columns, int rows)
    : fd_(fd),
      characters_(characters),
      bytes_per_second_(bytes_per_second),
      answers_(answers),
      screen_(columns, rows) {}

void CallerTerminal::step() {
    if (closed_) {
        std::this_thread::sleep_for(10ms);
        return;
    }
    const std::size_t slice =
        bytes_per_second_ > 0 ? static_cast<std::size_t>(bytes_per_second_ / 100) : 1 << 20;
    std::string bytes;
    pollfd in{fd_, POLLIN, 0};
    int timeout = 10;
    char buffer[4096];
    while (bytes.size() < slice && poll(&in, 1, timeout) > 0) {
        const ssize_t got = read(fd_, buffer, std::min(sizeof buffer, slice - bytes.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            closed_ = true;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        timeout = 0;
    }
    if (bytes_per_second_ > 0) std::this_thread::sleep_for(10ms);
    if (bytes.empty()) return;
    received_ += bytes;
    screen_.feed(bytes, characters_);
    const std::string answers = screen_.take_answers();
    switch (answers_) {
        case Answers::All:
            type(answers);
            return;
        case Answers::Nothing:
            return;
        case Answers::CursorPositionsOnly:
            type(cursor_positions(answers));
            return;
        case Answers::Kitty:
        case Answers::Sixel:
        case Answers::XtermVt340:
        case Answers::Cterm:
        case Answers::Xterm:
        case Answers::JoinedPalette:
        case Answers::XtermJsImages:
            // A round of questions ends with the cursor position: the rest is answered first.
            type(answers_to_questions() + cursor_positions(answers));
            return;
    }
}

std::string CallerTerminal::answers_to_questions() {
    std::string answers;
    for (std::size_t q = 0; q < kQuestions.size(); ++q) {
        const std::string_view question = kQuestions[q];
        std::size_t at = 0;
        while ((at = received_.find(question, searched_to_[q])) != std::string::npos) {
            searched_to_[q] = at + question.size();
            const bool kitty = answers_ == Answers::Kitty;
            const bool sixel = answers_ == Answers::Sixel;
            const bool xterm = answers_ == Answers::Xterm;
            const bool xterm_vt340 = answers_ == Answers::XtermVt340;
            const bool xterm_js = answers_ == Answers::XtermJsImages;
            switch (q) {
                case 0:
                    if (kitty) answers += "\x1b[?62;22c";
                    if (sixel) answers += "\x1b[?62;4;22c";
                    if (xterm) answers += "\x1b[?1;2c";
                    if (xterm_vt340) answers += "\x1b[?63;1;2;4;6;9;15;16;22;28c";
                    if (answers_ == Answers::JoinedPalette) answers += "\x1b[?62;22c";
                    if (xterm_js) answers += "\x1b[?62;4;9;22c";
                    break;
                case 1:
                    if (answers_ == Answers::Cterm) answers += "\x1b[<0;2;3;4c";
                    break;
                case 2:
                    if (kitty || sixel || xterm || xterm_js) answers += palette_answers();
                    if (answers_ == Answers::JoinedPalette) answers += joined_palette_answer();
                    break;
                case 3:
                    if (kitty) answers += "\x1b_Gi=31;OK\x1b\\";
                    break;
                case 4:
                    if (kitty) answers += "\x1b[6;16;8t";
                    if (sixel) answers += "\x1b[6;20;10t";
                    if (xterm_js) answers += "\x1b[6;16;8t";
                    break;
                case 5:
                    if (xterm_vt340) answers += "\x1b[?2;0;880;550S";
                    if (xterm_js) answers += "\x1b[?2;0;640;400S";
                    break;
            }
        }
        // A question cut between two reads is found once the rest has come.
        searched_to_[q] = std::max(searched_to_[q],
                                   received_.size() - std::min(received_.size(), question.size()));
    }
    return answers;
}

bool CallerTerminal::picture_received(std::size_t from) const {
    return received_.find("\x1b_Ga=T", from) != std::string::npos ||
           received_.find("\x1bP0;1;0q", from) != std::string::npos;
}

void CallerTerminal::type(std::string_view bytes) {
    while (!bytes.empty() && !closed_) {
        const ssize_t wrote = write(fd_, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

bool shows_framed_screen(const VtermScreen& screen) {
    return screen.row_text(23).substr(27, 25) == "Press any key to Continue" &&
           screen.row_text(16).substr(32, 16) == "C A L L  N O W !";
}

bool framed_window_is_empty(const VtermScreen& screen) {
    for (int row = 6; row <= 15; ++row) {
        if (screen.row_text(row).substr(7, 64) != std::string(64, ' ')) return false;
    }
    return true;
}

// The ring-now line blinks there, so the network line and the prompt tell the screen.
bool shows_contact_screen(const VtermScreen& screen) {
    return screen.row_text(16).substr(19, 6) == " Fido " &&
           screen.row_text(23).substr(24, 25) == "Press any key to Continue";
}

bool shows_closing_line(const VtermScreen& screen) {
    return screen.row_text(12).substr(14, 44) == kRingNow &&
           screen.row_text(16).find_first_not_of(' ') == std::string::npos;
}

bool is_blank(const VtermScreen& screen) {
    for (int row = 1; row <= 25; ++row) {
        if (screen.row_text(row).find_first_not_of(' ') != std::string::npos) return false;
    }
    return true;
}

CallerRun play_through_advert(CallerTerminal& caller, const std::function<bool()>& advert_ended,
                              const std::array<std::string_view, 3>& keys,
                              std::chrono::seconds limit) {
    const auto start = Clock::now();
    const auto deadline = start + limit;
    std::optional<Clock::time_point> ended_at;
    CallerRun run;
    // Steps until `seen` holds; false at the limit. The advert's end is noted on the way.
    const auto until = [&](const std::function<bool()>& seen) {
        while (Clock::now() < deadline) {
            caller.step();
            if (!ended_at && advert_ended()) ended_at = Clock::now();
            if (seen()) return true;
        }
        return false;
    };
    // A screen that waits for a key stays while the caller looks at it.
    const auto stays = [&](const std::function<bool()>& shown, const char* name) {
        const auto until_kept = Clock::now() + kScreenKept;
        while (Clock::now() < until_kept) {
            caller.step();
            if (!shown()) {
                run.failure = std::string(name) + " ended without a key";
                return false;
            }
        }
        return true;
    };
    auto& screen = caller.screen();
    if (!until([&] { return shows_framed_screen(screen) && !framed_window_is_empty(screen); })) {
        run.failure = "the framed screen never showed";
        return run;
    }
    if (!stays([&] { return shows_framed_screen(screen); }, "the framed screen")) return run;
    run.framed_top_row = screen.row_text(1);
    caller.type(keys[0]);
    const auto key_at = Clock::now();
    if (!until([&] { return framed_window_is_empty(screen); })) {
        run.failure = "the framed screen's key was not taken";
        return run;
    }
    run.key_to_change_s = seconds_between(key_at, Clock::now());
    if (!until([&] { return shows_contact_screen(screen); })) {
        run.failure = "the contact screen never showed";
        return run;
    }
    if (!stays([&] { return shows_contact_screen(screen); }, "the contact screen")) return run;
    caller.type(keys[1]);
    // The scroller: the contact screen gone, then something on the screen again, as letters or
    // as a picture.
    const std::size_t before_scroller = caller.received().size();
    if (!until([&] { return is_blank(screen); }) ||
        !until([&] { return !is_blank(screen) || caller.picture_received(before_scroller); })) {
        run.failure = "the scroller never showed";
        return run;
    }
    if (!stays([&] { return !shows_closing_line(screen) && !shows_contact_screen(screen); },
               "the scroller")) {
        return run;
    }
    caller.type(keys[2]);
    if (!until([&] { return ended_at.has_value() && shows_closing_line(screen); })) {
        run.failure =
            ended_at ? "the closing line never reached the caller" : "the advert never ended";
        return run;
    }
    run.catch_up_s = seconds_between(*ended_at, Clock::now());
    run.run_s = seconds_between(start, Clock::now());
    return run;
}

}  // namespace advert::testing
