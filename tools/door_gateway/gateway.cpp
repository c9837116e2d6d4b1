#include "tools/door_gateway/gateway.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/file_descriptor.h"
#include "common/quoted_value.h"
#include "tools/door_gateway/websocket.h"

namespace door_gateway {
namespace {

using bbs::error_message;
using bbs::FileDescriptor;
using Clock = std::chrono::steady_clock;

// Data waiting to go either way beyond this stops reading from the side that sends it.
constexpr std::size_t kMostWaiting = 256 * 1024;
constexpr std::size_t kReadSize = 64 * 1024;
// A connection that has not sent its whole opening request by then is closed; at most this many
// such connections are kept at once, the rest closed as they come.
constexpr auto kRequestTime = std::chrono::seconds(10);
constexpr std::size_t kMostOpening = 256;
constexpr std::size_t kLongestControlPayload = 125;
// Once all is sent, a closing call reads and drops what the browser still sends for this long, so
// that the close reaches it (a socket closed with unread data is reset, and a reset may drop what
// was on its way).
constexpr auto kLingerTime = std::chrono::seconds(2);

constexpr std::uint16_t kNormalClose = 1000;
constexpr std::uint16_t kProtocolError = 1002;
constexpr std::uint16_t kTooBig = 1009;
constexpr std::uint16_t kBoardUnreachable = 1011;
constexpr std::uint16_t kTryAgainLater = 1013;

struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;
};

bbs::MessageResult<Address> tcp_address(const std::string& host_port, bool passive) {
    const std::size_t colon = host_port.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == host_port.size())
        return error_message("an address must be HOST:PORT, not " + bbs::quoted_value(host_port));
    std::string host = host_port.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const std::string port = host_port.substr(colon + 1);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = passive ? AI_PASSIVE : 0;
    addrinfo* found = nullptr;
    if (const int error = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); error != 0)
        return error_message("cannot find " + bbs::quoted_value(host_port) + ": " +
                             gai_strerror(error));
    Address address;
    std::memcpy(&address.storage, found->ai_addr, found->ai_addrlen);
    address.length = found->ai_addrlen;
    freeaddrinfo(found);
    return address;
}

bbs::MessageResult<Address> board_address(const std::string& board) {
    if (!board.starts_with("unix:")) return tcp_address(board, false);
    const std::string path = board.substr(5);
    sockaddr_un unix_address{};
    if (path.empty() || path.size() >= sizeof unix_address.sun_path)
        return error_message("the board's socket path " + bbs::quoted_value(path) +
                             " is empty or too long");
    unix_address.sun_family = AF_UNIX;
    std::memcpy(unix_address.sun_path, path.data(), path.size());
    Address address;
    std::memcpy(&address.storage, &unix_address, sizeof unix_address);
    address.length = sizeof unix_address;
    return address;
}

void set_nonblocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Sends what it can of `waiting` and drops what went; false when the other end is gone.
bool send_waiting(int fd, std::string& waiting) {
    while (!waiting.empty()) {
        const ssize_t sent = send(fd, waiting.data(), waiting.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            waiting.erase(0, static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        return sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

enum class Stage {
    Opening,     // the browser's request is coming
    Connecting,  // the WebSocket is open, the board's connection being made
    Open,        // bytes go both ways
    Closing,     // what waits for the browser goes out, then the call ends
};

struct Call {
    FileDescriptor browser;
    FileDescriptor board;
    Stage stage = Stage::Opening;
    bool counted = false;  // one of the board's lines
    Clock::time_point opened = Clock::now();
    std::string from_browser;  // bytes not yet taken: the request, then frames
    std::string to_browser;
    std::string to_board;
    std::optional<FrameHeader> frame;  // the frame whose payload is coming
    std::uint64_t frame_taken = 0;
    std::string control;                    // a control frame's payload
    std::optional<Clock::time_point> shut;  // when a closing call had sent all
    bool done = false;
};

class Gateway {
  public:
    Gateway(const Settings& settings, Address board) : settings_(settings), board_(board) {}

    bbs::MessageResult<> listen_on(const std::string& address);
    void run(const std::atomic<bool>& stop);

  private:
    void accept_callers();
    void read_browser(Call& call);
    void take_request(Call& call);
    void take_frames(Call& call);
    void finish_frame(Call& call);
    void close_with(Call& call, std::uint16_t code, std::string_view reason);
    void connect_board(Call& call);
    void board_connected(Call& call);
    void read_board(Call& call);
    void end(Call& call);
    std::size_t calls_on_lines() const;

    const Settings& settings_;
    Address board_;
    FileDescriptor listener_;
    std::list<Call> calls_;
};

bbs::MessageResult<> Gateway::listen_on(const std::string& address) {
    BBS_TRY_LET(local, tcp_address(address, true));
    listener_ = FileDescriptor(socket(local.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int yes = 1;
    if (!listener_.is_open() ||
        setsockopt(listener_.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
        bind(listener_.get(), reinterpret_cast<const sockaddr*>(&local.storage), local.length) !=
            0 ||
        ::listen(listener_.get(), 64) != 0)
        return error_message("cannot listen on " + bbs::quoted_value(address) + ": " +
                             std::strerror(errno));
    set_nonblocking(listener_.get());
    return {};
}

std::size_t Gateway::calls_on_lines() const {
    std::size_t count = 0;
    for (const Call& call : calls_)
        count += call.counted ? 1 : 0;
    return count;
}

void Gateway::accept_callers() {
    for (;;) {
        const int fd = accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        std::size_t opening = 0;
        for (const Call& call : calls_)
            opening += call.stage == Stage::Opening ? 1 : 0;
        if (opening >= kMostOpening) {
            close(fd);
            continue;
        }
        const int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        calls_.emplace_back();
        calls_.back().browser = FileDescriptor(fd);
    }
}

void Gateway::close_with(Call& call, std::uint16_t code, std::string_view reason) {
    append_close(code, reason, call.to_browser);
    call.stage = Stage::Closing;
    // The board hears of the end at once, whatever still waits for the browser.
    call.board = FileDescriptor();
    call.to_board.clear();
}

void Gateway::end(Call& call) {
    call.done = true;
}

void Gateway::read_browser(Call& call) {
    char buffer[kReadSize];
    const ssize_t got = recv(call.browser.get(), buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (got <= 0) {
        // A browser that has stopped sending may still read: what waits for it goes first.
        send_waiting(call.browser.get(), call.to_browser);
        end(call);
        return;
    }
    if (call.stage == Stage::Closing) return;
    call.from_browser.append(buffer, static_cast<std::size_t>(got));
    if (call.stage == Stage::Opening)
        take_request(call);
    else
        take_frames(call);
}

void Gateway::take_request(Call& call) {
    const auto request = read_opening_request(call.from_browser);
    if (!request) {
        if (call.from_browser.size() > kLongestRequest) end(call);
        return;
    }
    if (!request->websocket) {
        call.to_browser = not_a_websocket();
        call.stage = Stage::Closing;
        return;
    }
    call.to_browser = switching_protocols(*request);
    call.from_browser.erase(0, request->length);
    if (calls_on_lines() >= settings_.callers) {
        append_frame(kBinary, busy_line(settings_.callers), call.to_browser);
        close_with(call, kTryAgainLater, "all lines busy");
        return;
    }
    call.counted = true;
    connect_board(call);
    if (call.stage == Stage::Open || call.stage == Stage::Connecting) take_frames(call);
}

void Gateway::connect_board(Call& call) {
    call.board = FileDescriptor(
        socket(board_.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!call.board.is_open()) {
        close_with(call, kBoardUnreachable, "the board cannot be called");
        return;
    }
    call.stage = Stage::Connecting;
    if (connect(call.board.get(), reinterpret_cast<const sockaddr*>(&board_.storage),
                board_.length) == 0) {
        board_connected(call);
    } else if (errno != EINPROGRESS) {
        close_with(call, kBoardUnreachable, "the board did not answer");
    }
}

void Gateway::board_connected(Call& call) {
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(call.board.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        close_with(call, kBoardUnreachable, "the board did not answer");
        return;
    }
    if (board_.storage.ss_family != AF_UNIX) {
        const int yes = 1;
        setsockopt(call.board.get(), IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }
    call.stage = Stage::Open;
}

// Takes the frames that have come, as far as the board's side has room: data frames' payloads go
// to the board unmasked, as they come, so a frame costs no more memory than its part at hand.
void Gateway::take_frames(Call& call) {
    std::size_t at = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(call.from_browser.data());
    while (call.stage == Stage::Open || call.stage == Stage::Connecting) {
        if (!call.frame) {
            if (call.to_board.size() >= kMostWaiting) break;
            call.frame = read_frame_header(std::span(bytes + at, call.from_browser.size() - at));
            if (!call.frame) break;
            const FrameHeader& header = *call.frame;
            const bool control = header.opcode >= kClose;
            const bool known = header.opcode <= kBinary || (control && header.opcode <= kPong);
            if (!header.masked || header.reserved != 0 || !known ||
                (control && (!header.final || header.length > kLongestControlPayload))) {
                close_with(call, kProtocolError, "not a browser's frame");
                break;
            }
            if (header.length > settings_.largest_frame) {
                close_with(call, kTooBig, "frame too large");
                break;
            }
            at += header.size;
            call.frame_taken = 0;
            call.control.clear();
        }
        const FrameHeader& header = *call.frame;
        const std::size_t here = call.from_browser.size() - at;
        const std::size_t take = static_cast<std::size_t>(
            std::min<std::uint64_t>(header.length - call.frame_taken, here));
        std::string& into = header.opcode >= kClose ? call.control : call.to_board;
        for (std::size_t i = 0; i < take; ++i)
            into += static_cast<char>(bytes[at + i] ^ header.mask[(call.frame_taken + i) % 4]);
        at += take;
        call.frame_taken += take;
        if (call.frame_taken < header.length) break;
        finish_frame(call);
    }
    call.from_browser.erase(0, at);
}

void Gateway::finish_frame(Call& call) {
    const std::uint8_t opcode = call.frame->opcode;
    call.frame.reset();
    if (opcode == kClose) {
        // The browser's close is answered with its own code, and the board hung up at once.
        std::uint16_t code = kNormalClose;
        if (call.control.size() >= 2)
            code = static_cast<std::uint16_t>((static_cast<std::uint8_t>(call.control[0]) << 8) |
                                              static_cast<std::uint8_t>(call.control[1]));
        close_with(call, code, "");
    } else if (opcode == kPing) {
        append_frame(kPong, call.control, call.to_browser);
    }
}

void Gateway::read_board(Call& call) {
    char buffer[kReadSize];
    const ssize_t got = recv(call.board.get(), buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (got <= 0) {
        close_with(call, kNormalClose, "the board hung up");
        return;
    }
    append_frame(kBinary, std::string_view(buffer, static_cast<std::size_t>(got)), call.to_browser);
}

void Gateway::run(const std::atomic<bool>& stop) {
    std::vector<pollfd> polled;
    std::vector<Call*> owners;  // the call of each polled descriptor; null for the listener
    while (!stop.load()) {
        polled.clear();
        owners.clear();
        polled.push_back({listener_.get(), POLLIN, 0});
        owners.push_back(nullptr);
        for (Call& call : calls_) {
            short browser_events = 0;
            if (call.stage == Stage::Opening || call.stage == Stage::Closing ||
                call.to_board.size() < kMostWaiting)
                browser_events |= POLLIN;
            if (!call.to_browser.empty()) browser_events |= POLLOUT;
            polled.push_back({call.browser.get(), browser_events, 0});
            owners.push_back(&call);
            if (call.board.is_open()) {
                short board_events = 0;
                if (call.stage == Stage::Connecting || !call.to_board.empty())
                    board_events |= POLLOUT;
                if (call.stage == Stage::Open && call.to_browser.size() < kMostWaiting)
                    board_events |= POLLIN;
                polled.push_back({call.board.get(), board_events, 0});
                owners.push_back(&call);
            }
        }
        if (poll(polled.data(), polled.size(), 500) < 0 && errno != EINTR) return;
        for (std::size_t i = 0; i < polled.size(); ++i) {
            const short events = polled[i].revents;
            if (events == 0) continue;
            Call* call = owners[i];
            if (call == nullptr) {
                accept_callers();
                continue;
            }
            if (call->done) continue;
            if (polled[i].fd == call->browser.get()) {
                if ((events & POLLOUT) && !send_waiting(call->browser.get(), call->to_browser))
                    end(*call);
                if (!call->done && (events & (POLLIN | POLLHUP | POLLERR))) read_browser(*call);
            } else if (call->board.is_open() && polled[i].fd == call->board.get()) {
                if (call->stage == Stage::Connecting && (events & (POLLOUT | POLLERR | POLLHUP))) {
                    board_connected(*call);
                    if (call->stage == Stage::Open) take_frames(*call);
                    continue;
                }
                if (events & (POLLIN | POLLHUP | POLLERR)) read_board(*call);
                if (call->board.is_open() && (events & POLLOUT)) {
                    if (!send_waiting(call->board.get(), call->to_board))
                        close_with(*call, kNormalClose, "the board hung up");
                    else
                        take_frames(*call);
                }
            }
        }
        const auto now = Clock::now();
        for (auto it = calls_.begin(); it != calls_.end();) {
            Call& call = *it;
            if (call.stage == Stage::Opening && now - call.opened > kRequestTime) call.done = true;
            if (call.stage == Stage::Closing && call.to_browser.empty() && !call.shut) {
                shutdown(call.browser.get(), SHUT_WR);
                call.shut = now;
            }
            if (call.shut && now - *call.shut > kLingerTime) call.done = true;
            it = call.done ? calls_.erase(it) : std::next(it);
        }
    }
}

std::optional<std::size_t> count_of(std::string_view text, std::size_t most) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::size_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    if (value < 1 || value > most) return std::nullopt;
    return value;
}

}  // namespace

std::string busy_line(std::size_t callers) {
    constexpr std::string_view kCallAgain = " Please call again in a few minutes.\r\n";
    if (callers == 1) return "\r\nThe board's web line is busy." + std::string(kCallAgain);
    return "\r\nAll " + std::to_string(callers) + " of the board's web lines are busy." +
           std::string(kCallAgain);
}

bbs::MessageResult<Settings> read_settings(int argc, char** argv) {
    constexpr std::string_view kUsage =
        "usage: door_gateway [--callers N] [--largest-frame BYTES] LISTEN_HOST:PORT "
        "BOARD_HOST:PORT|unix:PATH";
    Settings settings;
    std::vector<std::string_view> places;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if ((argument == "--callers" || argument == "--largest-frame") && i + 1 < argc) {
            const std::string_view value = argv[++i];
            const bool callers = argument == "--callers";
            const auto count = count_of(value, callers ? 4096 : 16 * 1024 * 1024);
            if (!count)
                return error_message(std::string(argument) + " must be a number from 1 to " +
                                     (callers ? "4096" : "16777216") + ", not " +
                                     bbs::quoted_value(value));
            (callers ? settings.callers : settings.largest_frame) = *count;
        } else if (!argument.starts_with("--")) {
            places.push_back(argument);
        } else {
            return error_message(std::string(kUsage));
        }
    }
    if (places.size() != 2) return error_message(std::string(kUsage));
    settings.listen = std::string(places[0]);
    settings.board = std::string(places[1]);
    return settings;
}

bbs::MessageResult<> run(const Settings& settings, const std::atomic<bool>& stop) {
    BBS_TRY_LET(board, board_address(settings.board));
    Gateway gateway(settings, board);
    BBS_TRY(gateway.listen_on(settings.listen));
    gateway.run(stop);
    return {};
}

}  // namespace door_gateway
