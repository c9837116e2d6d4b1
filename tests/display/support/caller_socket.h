#pragma once
// A socket pair for tests of the caller's connection and the terminal display: the door's end for
// the code under test, the test as the caller at the other.

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <string>

namespace display::testing {

class CallerSocket {
  public:
    CallerSocket() {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
        door_ = ends[0];
        caller_ = ends[1];
    }
    ~CallerSocket() {
        close(door_);
        close(caller_);
    }
    CallerSocket(const CallerSocket&) = delete;
    CallerSocket& operator=(const CallerSocket&) = delete;

    int door() const { return door_; }
    // What the caller manages to send now, without waiting.
    std::size_t send_now(const std::string& bytes) const {
        const ssize_t sent = send(caller_, bytes.data(), bytes.size(), MSG_DONTWAIT);
        return sent > 0 ? static_cast<std::size_t>(sent) : 0;
    }
    std::string read_now() const {
        std::string got;
        char buffer[65536];
        ssize_t n = 0;
        while ((n = recv(caller_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            got.append(buffer, static_cast<std::size_t>(n));
        return got;
    }

  private:
    int door_ = -1;
    int caller_ = -1;
};

}  // namespace display::testing
