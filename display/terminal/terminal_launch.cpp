#include "display/terminal/terminal_launch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <utility>

#include "display/cells/rom_glyphs.h"
#include "display/run_machine.h"
#include "display/terminal/output/terminal_reset.h"
#include "display/terminal/pixels/pixel_protocol.h"
#include "display/terminal/plain_text_display.h"
#include "display/terminal/recording/asciicast_recorder.h"
#include "display/terminal/screen_size_notes.h"
#include "display/terminal/terminal_display.h"
#include "display/terminal/terminal_probe.h"
#include "display/terminal/terminal_signals.h"
#include "pc/clock.h"

namespace display::terminal {
namespace {

// How long the terminal has to answer its questions: a local terminal answers within
// milliseconds, a caller's terminal across the network within a round trip.
constexpr int kAnswerTimeoutMs = 500;
constexpr int kCallerAnswerTimeoutMs = 1500;
// How long the line about a small screen stays before the greeting.
constexpr int kSmallScreenLineMs = 3000;

// Questions are asked only where the answers can come back: both ends on a terminal or a socket.
bool can_answer(const connection::TerminalLink& link) {
    const auto answers = [](connection::LinkKind kind) {
        return kind == connection::LinkKind::Terminal || kind == connection::LinkKind::Socket;
    };
    return answers(link.input_kind()) && answers(link.output_kind());
}

// What the crash handler writes: the terminal's modes back to their usual state, whatever the
// display had set when the crash came.
std::string crash_restore_bytes(const output::TerminalFeatures& features) {
    std::string bytes;
    output::append_terminal_reset({.scroll_region = true,
                                   .margins_mode = features.left_right_margins,
                                   .palette = features.palette_updates,
                                   .terminal_palette = features.terminal_palette,
                                   .terminal_palette_known = features.terminal_palette_known},
                                  bytes);
    bytes += output::kShowCursor;
    bytes += "\r\n";
    return bytes;
}

// The size of a cell in pixels: as the kernel has it, or from the terminal's answers.
connection::TerminalSize cell_pixels(const connection::TerminalConnection& connection) {
    if (const auto cell = connection.link().cell_pixels()) return *cell;
    const input::TerminalReplies& replies = connection.replies();
    if (replies.cell_width_px > 0 && replies.cell_height_px > 0)
        return {replies.cell_width_px, replies.cell_height_px};
    const auto size = connection.reported_size();
    if (size && replies.window_width_px > 0 && replies.window_height_px > 0)
        return {replies.window_width_px / size->columns, replies.window_height_px / size->rows};
    // The sixel area is the text area; where the caller's size is not known the display takes
    // it for the PC's 80 x 25, and so does this.
    if (replies.sixel_area_width_px > 0 && replies.sixel_area_height_px > 0) {
        const connection::TerminalSize cells = connection.size();
        return {replies.sixel_area_width_px / cells.columns,
                replies.sixel_area_height_px / cells.rows};
    }
    return {};
}

// The ANSI display is a caller's: it speaks telnet once the caller does. Elsewhere only when told.
connection::TelnetMode telnet_mode(TelnetChoice choice, DisplayKind kind) {
    switch (choice) {
        case TelnetChoice::Yes:
            return connection::TelnetMode::On;
        case TelnetChoice::No:
            return connection::TelnetMode::Off;
        case TelnetChoice::Auto:
            break;
    }
    return kind == DisplayKind::Ansi ? connection::TelnetMode::Auto : connection::TelnetMode::Off;
}

// A caller who types nothing is let go after ADVERT_IDLE seconds, by default on the ANSI display
// only: a door must not be held for ever by a caller who has gone without hanging up.
std::uint64_t idle_limit_us(const TerminalSettings& settings, DisplayKind kind) {
    const std::uint64_t seconds =
        settings.idle_seconds.value_or(kind == DisplayKind::Ansi ? kAnsiIdleSeconds : 0);
    return seconds * 1'000'000;
}

// A screen smaller than the PC's is told so before the greeting, with a moment to read it. A key
// cuts the moment short and is taken as read, not as a key for the advert.
void tell_of_small_screen(connection::TerminalConnection& connection) {
    const auto size = connection.reported_size();
    if (!size || !smaller_than_the_pc_screen(*size)) return;
    if (!connection.send_all(small_screen_line(*size), kCallerAnswerTimeoutMs)) return;
    const std::size_t waiting = connection.keys_waiting_count();
    connection.read_answers_until(kSmallScreenLineMs, [&connection, waiting] {
        return connection.keys_waiting_count() > waiting;
    });
    connection.drop_keys_after(waiting);
}

// The caller's link: the socket a BBS passed in its DOOR32.SYS, where that handle is a socket open
// in this process; standard input and output otherwise.
struct LinkEnds {
    int input_fd = STDIN_FILENO;
    int output_fd = STDOUT_FILENO;
};

LinkEnds link_ends(const std::optional<door::DropFile>& drop_file) {
    if (!drop_file || !drop_file->socket_handle) return {};
    const int handle = *drop_file->socket_handle;
    struct stat status {};
    if (fstat(handle, &status) != 0 || !S_ISSOCK(status.st_mode)) return {};
    return {handle, handle};
}

std::unique_ptr<pc::Clock> make_clock(bool scripted) {
    if (scripted) return std::make_unique<pc::VirtualClock>();
    return std::make_unique<pc::RealClock>();
}

// The caller's time left counts from the door's start; the machine's clock, which starts at 0,
// came later by the time the questions took (none on the virtual clock of a scripted run).
void end_at_time_up(connection::TerminalConnection& connection,
                    const std::optional<door::DropFile>& drop_file,
                    std::chrono::steady_clock::time_point started, bool scripted) {
    if (!drop_file) return;
    const auto spent = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    const std::uint64_t spent_us = scripted ? 0 : static_cast<std::uint64_t>(spent.count());
    const std::uint64_t left_us = drop_file->seconds_left * 1'000'000;
    connection.set_time_up_at_us(left_us > spent_us ? left_us - spent_us : 0);
}

// Once the terminal is given back the launcher may speak. A run cut short left the cursor anywhere
// on the screen, so the messages start on a line of their own.
int end_of_run(int exit_code, const std::string& messages, std::ostream& errors) {
    // Also a request that came while the terminal was being given back.
    const int end_signal = StopSignals::requested();
    if (end_signal != 0 && !messages.empty()) errors << '\n';
    errors << messages;
    errors.flush();
    if (end_signal != 0) end_by_signal(end_signal);
    return exit_code;
}

// An ASCII caller: plain text, no question asked of its terminal (every question is an escape
// sequence), telnet and the idle and time-up ends as on the ANSI display.
int run_plain(const DisplaySettings& settings, const TerminalSettings& terminal_settings,
              const door::DropFile& drop_file, LinkEnds ends, pc::VgaRom rom,
              const Program& program, std::ostream& errors) {
    if (!settings.script.record_path.empty() || !settings.script.snapshot_ms.empty()) {
        report(errors, std::string(kPlainDisplayName) +
                           ": an ASCII caller's door makes no recording and no snapshots (" +
                           kRecordVariable + ", " + kSnapshotsVariable + ")");
        return kExitBadSettings;
    }
    const auto started = std::chrono::steady_clock::now();
    const bool scripted = settings.script.keys_given;
    std::ostringstream run_messages;
    int exit_code = kExitNormal;
    {
        TerminalSignals signals;
        connection::TerminalConnection connection(ends.input_fd, ends.output_fd, !scripted);
        const connection::TerminalLink& link = connection.link();
        signals.prepare_crash_restore(link.output_fd(), "\r\n", link.saved_output_settings(),
                                      link.input_fd(), link.saved_input_settings());
        if (!scripted && can_answer(link)) {
            connection.set_telnet_mode(telnet_mode(terminal_settings.telnet, DisplayKind::Ansi));
            // Only the telnet offer, where the advert is the telnet end: no question.
            connection.ask("", kCallerAnswerTimeoutMs);
        }
        connection.set_idle_limit_us(idle_limit_us(terminal_settings, DisplayKind::Ansi));
        PlainTextDisplay display(connection, settings.script, scripted);
        const std::unique_ptr<pc::Clock> clock = make_clock(scripted);
        end_at_time_up(connection, drop_file, started, scripted);
        exit_code = run_machine(*clock, display, std::move(rom), program, run_messages);
    }
    return end_of_run(exit_code, run_messages.str(), errors);
}

}  // namespace

int run_terminal(const DisplaySettings& settings, const TerminalSettings& terminal_settings,
                 const std::optional<door::DropFile>& drop_file,
                 const std::optional<std::string>& term, pc::VgaRom rom, const Program& program,
                 std::ostream& errors) {
    const LinkEnds ends = link_ends(drop_file);
    if (drop_file && drop_file->emulation == door::CallerEmulation::Ascii)
        return run_plain(settings, terminal_settings, *drop_file, ends, std::move(rom), program,
                         errors);
    const auto started = std::chrono::steady_clock::now();
    const bool scripted = settings.script.keys_given;
    std::ostringstream run_messages;
    int exit_code = kExitNormal;
    std::optional<connection::TerminalSize> clipped_to;
    {
        TerminalSignals signals;
        connection::TerminalConnection connection(ends.input_fd, ends.output_fd, !scripted);
        const connection::TerminalLink& link = connection.link();
        // The terminal is raw from here on: a signal that dumps core while it is being asked about
        // itself must give it back too, before its features are known.
        signals.prepare_crash_restore(link.output_fd(), crash_restore_bytes({}),
                                      link.saved_output_settings(), link.input_fd(),
                                      link.saved_input_settings());
        const bool output_is_terminal = link.output_kind() == connection::LinkKind::Terminal;

        // A telnet caller's connection is a caller's, whatever carries it.
        const bool callers_link =
            !output_is_terminal || terminal_settings.telnet == TelnetChoice::Yes;
        DisplayKind kind = settings.kind;
        if (kind == DisplayKind::Automatic) kind = choose_terminal_kind(!callers_link, term, {});
        const bool asks = !scripted && can_answer(link);
        if (asks) {
            connection.set_telnet_mode(telnet_mode(terminal_settings.telnet, kind));
            const int timeout = callers_link ? kCallerAnswerTimeoutMs : kAnswerTimeoutMs;
            ask_terminal(connection, kind, terminal_settings.charset == CharsetChoice::Detect,
                         timeout);
            if (settings.kind == DisplayKind::Automatic)
                kind = choose_terminal_kind(!callers_link, term, connection.replies());
            tell_of_small_screen(connection);
        }
        // A caller's door keeps Ctrl-Z as a key: the caller has no shell to come back to.
        if (kind == DisplayKind::Terminal && !callers_link)
            connection.link().let_suspend_key_stop();
        const input::TerminalReplies& replies = connection.replies();
        connection.set_idle_limit_us(idle_limit_us(terminal_settings, kind));

        TerminalDisplayConfig config;
        config.kind = kind;
        config.script = settings.script;
        config.scripted = scripted;
        // Every terminal that answered the cursor position is paced by its answers.
        config.terminal_answers = replies.cursor_reports > 0;
        // A scripted run asks nothing: its terminal is taken to be a plain one of its kind.
        const connection::TerminalSize cell =
            scripted ? connection::TerminalSize{} : cell_pixels(connection);
        if (kind == DisplayKind::Ansi) {
            const cells::CharacterSet characters =
                characters_from_replies(terminal_settings.charset, replies);
            config.features = ansi_features(replies, characters, cell.columns, cell.rows);
        } else if (scripted) {
            config.features = output::kPlainTerminalFeatures;
        } else {
            config.features = features_from_replies(kind, replies, cell.columns, cell.rows);
        }
        choose_pixels(terminal_settings.pixels, config.features);
        signals.prepare_crash_restore(link.output_fd(), crash_restore_bytes(config.features),
                                      link.saved_output_settings(), link.input_fd(),
                                      link.saved_input_settings());
        signals.prepare_crash_picture_removal(
            config.features.pixels ? config.features.pixels->removal : std::string_view{});

        std::unique_ptr<recording::AsciicastRecorder> recorder;
        if (!settings.script.record_path.empty()) {
            auto opened = recording::AsciicastRecorder::open(settings.script.record_path, kind,
                                                             config.features.characters);
            if (!opened.ok()) {
                report(errors, std::string(display_name(kind)) + ": " + opened.error().text);
                return kExitFailed;
            }
            recorder = std::move(opened.value());
        }
        auto display =
            std::make_unique<TerminalDisplay>(config, connection, cells::font_8x8_of(rom));
        if (recorder) display->record_to(std::move(recorder));
        const std::unique_ptr<pc::Clock> clock = make_clock(scripted);
        end_at_time_up(connection, drop_file, started, scripted);
        exit_code = run_machine(*clock, *display, std::move(rom), program, run_messages);
        clipped_to = display->clipped_to();
    }
    std::string messages = run_messages.str();
    if (clipped_to) messages += clipped_note(*clipped_to) + '\n';
    return end_of_run(exit_code, messages, errors);
}

}  // namespace display::terminal
