#pragma once
// The built advert started as a BBS starts a door, with the test at the caller's end of the
// connection: both ends of a socket pair or of two pipes, the door's messages into a file, and the
// door's process watched and, when a test ends early, killed.

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace advert::testing {

class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        reset();
        fd_ = std::exchange(other.fd_, -1);
        return *this;
    }
    int get() const { return fd_; }
    void reset();

  private:
    int fd_ = -1;
};

// Both ends of the caller's connection. The door's input ends when the caller shuts its sending
// side of a socket, or closes the pipe it writes the door's input into; its output goes nowhere
// when the caller shuts its receiving side, or closes the pipe it reads the screen from.
struct Connection {
    Fd door_input;
    Fd door_output;
    Fd caller_reads;
    Fd caller_writes;  // a socket's caller end, or a pipe's writing end
    bool socket = false;

    void end_door_input();
    void end_door_output();
};

Connection socket_connection();
// Keys come through a pipe, the screen goes out through another.
Connection pipe_connection();

// How the BBS hands the door its connection.
struct DoorStart {
    // The connection on standard input and output; otherwise those are /dev/null, and the door
    // finds its socket by the handle of its drop file.
    bool on_standard_streams = true;
    // The door's end of the connection stays open in the door's process under this handle (a
    // socket a BBS passes), as well.
    std::optional<int> passed_handle = {};
    // Started as an ordinary user (nobody), from a copy of the advert it may run.
    bool as_ordinary_user = false;
};

// The advert started as a door on the connection's door ends (ADVERT_DISPLAY=ansi, the other
// variables of the advert unset but for `more`), with its messages into stderr.txt in `dir`.
class Door {
  public:
    using Environment = std::vector<std::pair<const char*, std::string>>;
    Door(Connection& connection, const test_support::TempDir& dir, const Environment& more = {},
         const DoorStart& start = {});
    ~Door();
    Door(const Door&) = delete;
    Door& operator=(const Door&) = delete;

    // The exit status as waitpid gives it, once the door has ended.
    std::optional<int> exit_status();
    std::string errors() const { return dir_.read("stderr.txt"); }

  private:
    const test_support::TempDir& dir_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace advert::testing
