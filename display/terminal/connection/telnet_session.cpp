#include "display/terminal/connection/telnet_session.h"

namespace display::terminal::connection {
namespace {

constexpr std::uint8_t kIac = 255;
constexpr std::uint8_t kDont = 254;
constexpr std::uint8_t kDo = 253;
constexpr std::uint8_t kWont = 252;
constexpr std::uint8_t kWill = 251;
constexpr std::uint8_t kSb = 250;
constexpr std::uint8_t kSe = 240;

// The data bytes that telnet sends in two: IAC as IAC IAC, CR as CR NUL.
constexpr char kCr = '\r';
constexpr std::string_view kSpecialData = "\xff\r";

constexpr std::uint8_t kEcho = 1;
constexpr std::uint8_t kSuppressGoAhead = 3;
constexpr std::uint8_t kWindowSize = 31;  // NAWS

}  // namespace

TelnetSession::TelnetSession(TelnetMode mode)
    : mode_(TelnetMode::Off),
      options_{Option{kEcho}, Option{kSuppressGoAhead}, Option{kWindowSize}} {
    set_mode(mode);
}

void TelnetSession::set_mode(TelnetMode mode) {
    mode_ = mode;
    if (mode_ == TelnetMode::On && !active_) start();
}

// The offer: WILL ECHO, WILL SUPPRESS-GO-AHEAD, DO SUPPRESS-GO-AHEAD, DO NAWS.
void TelnetSession::start() {
    active_ = true;
    for (Option& o : options_) {
        if (o.code != kWindowSize) {
            o.ours = OptionState::Requested;
            answer(kWill, o.code);
        }
    }
    for (Option& o : options_) {
        if (o.code != kEcho) {
            o.theirs = OptionState::Requested;
            answer(kDo, o.code);
        }
    }
}

TelnetSession::Option* TelnetSession::option(std::uint8_t code) {
    for (Option& o : options_) {
        if (o.code == code) return &o;
    }
    return nullptr;
}

void TelnetSession::answer(std::uint8_t verb, std::uint8_t option) {
    answers_.push_back(static_cast<char>(kIac));
    answers_.push_back(static_cast<char>(verb));
    answers_.push_back(static_cast<char>(option));
}

// Only a negotiation or a subnegotiation starts the session: an IAC followed by another byte may
// be a data byte 255 of a link that speaks no telnet.
void TelnetSession::take_command(std::span<const std::uint8_t> command) {
    if (mode_ == TelnetMode::Off || command.size() < 2) return;
    const std::uint8_t verb = command[1];
    const bool negotiation = verb >= kWill && verb <= kDont && command.size() >= 3;
    if (!negotiation && verb != kSb) return;
    if (!active_) start();
    if (negotiation) {
        take_negotiation(verb, command[2]);
    } else {
        take_subnegotiation(command);
    }
}

// A request for what is already so is not answered, nor a refusal of what is off: answering
// those would set both ends answering each other for ever.
void TelnetSession::take_negotiation(std::uint8_t verb, std::uint8_t code) {
    Option* o = option(code);
    const bool about_ours = verb == kDo || verb == kDont;
    const bool wanted = o != nullptr && (about_ours ? o->code != kWindowSize : o->code != kEcho);
    const bool enable = verb == kDo || verb == kWill;
    if (!wanted) {
        if (enable) answer(about_ours ? kWont : kDont, code);
        return;
    }
    OptionState& state = about_ours ? o->ours : o->theirs;
    if (enable) {
        if (state == OptionState::Off) answer(about_ours ? kWill : kDo, code);
        state = OptionState::On;
    } else {
        if (state == OptionState::On) answer(about_ours ? kWont : kDont, code);
        state = OptionState::Off;
    }
}

// IAC SB NAWS width(2) height(2) IAC SE, a 255 among the four size bytes doubled.
void TelnetSession::take_subnegotiation(std::span<const std::uint8_t> command) {
    if (command.size() < 5 || command[2] != kWindowSize) return;
    if (command[command.size() - 2] != kIac || command.back() != kSe) return;
    std::array<std::uint8_t, 4> size{};
    std::size_t got = 0;
    const auto data = command.subspan(3, command.size() - 5);
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (got == size.size()) return;
        size[got++] = data[i];
        if (data[i] == kIac) ++i;  // the second of a doubled 255
    }
    if (got != size.size()) return;
    const TelnetWindow reported{size[0] << 8 | size[1], size[2] << 8 | size[3]};
    if (reported.columns == 0 || reported.rows == 0) return;  // the client does not know
    if (window_ != reported) window_changed_ = true;
    window_ = reported;
}

void TelnetSession::move_answers(std::string& out) {
    out += answers_;
    answers_.clear();
}

bool TelnetSession::take_window_change() {
    const bool changed = window_changed_;
    window_changed_ = false;
    return changed;
}

void TelnetSession::append_as_data(std::string_view bytes, std::string& out) {
    while (!bytes.empty()) {
        const std::size_t until = bytes.find_first_of(kSpecialData);
        if (until == std::string_view::npos) {
            out += bytes;
            return;
        }
        out += bytes.substr(0, until + 1);
        out.push_back(bytes[until] == kCr ? '\0' : static_cast<char>(kIac));
        bytes.remove_prefix(until + 1);
    }
}

}  // namespace display::terminal::connection
