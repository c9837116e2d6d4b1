#include "loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

namespace test_support {
namespace {

sockaddr_in loopback_address(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Binds to port 0, so that the kernel picks a free port, then asks getsockname which one it was
// and hands it back through `port`. The caller owns the descriptor.
int listening_socket(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in address = loopback_address(0);
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 1) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(fd);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// A write may take only part of the data, so it goes on from where the last one stopped; an
// interrupted write is tried again.
bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t wrote = write(fd, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

int free_loopback_port() {
    int port = 0;
    close(listening_socket(port));
    return port;
}

// /proc/net/tcp lists sockets as "sl local_address rem_address st ...", the local address as
// hexadecimal address:port and the state 0A for listening.
bool wait_for_listener(int port, std::chrono::milliseconds wait) {
    // The table shows ports as four upper-case hexadecimal digits, so port 8080 is looked for as
    // ":1F90".
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    const auto end = std::chrono::steady_clock::now() + wait;
    do {
        std::ifstream table("/proc/net/tcp");
        std::string slot, local, remote, state;
        std::string line;
        // Skips the heading line; the getline in the loop drops the rest of each entry, so that
        // the next read starts at a slot.
        std::getline(table, line);
        while (table >> slot >> local >> remote >> state) {
            if (local.ends_with(wanted) && state == "0A") return true;
            std::getline(table, line);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

int connect_loopback(int port, std::chrono::milliseconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    do {
        // Each try takes a new socket, because a socket whose connect has failed cannot portably
        // be used again.
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        const sockaddr_in address = loopback_address(port);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd;
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return -1;
}

LoopbackPair loopback_pair() {
    int port = 0;
    const int listener = listening_socket(port);
    LoopbackPair pair;
    // One thread can do both ends: the kernel completes the connection in the listener's queue
    // before accept4 takes it.
    pair.client = connect_loopback(port, std::chrono::milliseconds(1000));
    pair.server = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener);
    if (pair.client < 0 || pair.server < 0) throw std::runtime_error("no loopback connection");
    return pair;
}

Relay::Relay(int a, int b) : a_(a), b_(b) {
    // The pipe must exist before the thread starts, since run() polls its read end.
    if (pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    thread_ = std::thread([this] { run(); });
}

Relay::~Relay() {
    const char stop = 0;
    (void)!write(stop_[1], &stop, 1);
    // The thread must have ended before the pipe is closed, or it could poll a closed descriptor.
    thread_.join();
    close(stop_[0]);
    close(stop_[1]);
}

void Relay::run() {
    char buffer[4096];
    while (true) {
        pollfd fds[3] = {{a_, POLLIN, 0}, {b_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[2].revents != 0) return;
        for (int side = 0; side < 2; ++side) {
            // Any event counts, not just POLLIN: after a hang-up or an error, read returns what is
            // left, then 0 or -1, which ends the relay.
            if (fds[side].revents == 0) continue;
            const ssize_t got = read(fds[side].fd, buffer, sizeof buffer);
            if (got <= 0) return;
            if (!write_all(fds[1 - side].fd, buffer, static_cast<std::size_t>(got))) return;
        }
    }
}

}  // namespace test_support
