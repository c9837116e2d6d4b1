#include "door_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "support/unprivileged_user.h"

namespace advert::testing {
namespace {

constexpr uid_t kNobody = 65534;

// The advert's own variables, none of which a test's door takes from the test's environment.
constexpr const char* kAdvertVariables[] = {"ADVERT_KEYS",    "ADVERT_SNAPSHOTS", "ADVERT_RECORD",
                                            "ADVERT_TELNET",  "ADVERT_IDLE",      "ADVERT_PIXELS",
                                            "ADVERT_CHARSET", "ADVERT_DROPFILE",  "TERM"};

void open_null_as(int fd, int flags) {
    const int null = open("/dev/null", flags);
    if (null < 0 || dup2(null, fd) < 0) _exit(126);
    close(null);
}

}  // namespace

void Fd::reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void Connection::end_door_input() {
    if (socket) {
        shutdown(caller_writes.get(), SHUT_WR);
    } else {
        caller_writes.reset();
    }
}

void Connection::end_door_output() {
    if (socket) {
        shutdown(caller_reads.get(), SHUT_RD);
    } else {
        caller_reads.reset();
    }
}

Connection socket_connection() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
    Connection connection;
    connection.door_input = Fd(ends[1]);
    connection.door_output = Fd(fcntl(ends[1], F_DUPFD_CLOEXEC, 0));
    connection.caller_reads = Fd(ends[0]);
    connection.caller_writes = Fd(fcntl(ends[0], F_DUPFD_CLOEXEC, 0));
    connection.socket = true;
    return connection;
}

Connection pipe_connection() {
    int keys[2];
    int screen[2];
    if (pipe2(keys, O_CLOEXEC) != 0 || pipe2(screen, O_CLOEXEC) != 0) std::abort();
    Connection connection;
    connection.door_input = Fd(keys[0]);
    connection.caller_writes = Fd(keys[1]);
    connection.door_output = Fd(screen[1]);
    connection.caller_reads = Fd(screen[0]);
    return connection;
}

Door::Door(Connection& connection, const test_support::TempDir& dir, const Environment& more,
           const DoorStart& start)
    : dir_(dir) {
    std::string program = ADVERT_BINARY;
    if (start.as_ordinary_user) {
        const auto run = test_support::ordinary_user_run(ADVERT_BINARY);
        if (!run) std::abort();
        program = run->program;
    }
    pid_ = fork();
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
        if (start.on_standard_streams) {
            dup2(connection.door_input.get(), STDIN_FILENO);
            dup2(connection.door_output.get(), STDOUT_FILENO);
        } else {
            open_null_as(STDIN_FILENO, O_RDONLY);
            open_null_as(STDOUT_FILENO, O_WRONLY);
        }
        if (start.passed_handle) {
            if (dup2(connection.door_input.get(), *start.passed_handle) < 0) _exit(126);
            fcntl(*start.passed_handle, F_SETFD, 0);
        }
        const std::string errors = dir.file("stderr.txt");
        if (!freopen(errors.c_str(), "w", stderr)) _exit(126);
        setenv("ADVERT_DISPLAY", "ansi", 1);
        for (const char* name : kAdvertVariables)
            unsetenv(name);
        for (const auto& [name, value] : more)
            setenv(name, value.c_str(), 1);
        if (start.as_ordinary_user &&
            (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
             setresuid(kNobody, kNobody, kNobody) != 0))
            _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Only the door holds its ends now, so the caller sees the end of the screen's stream.
    connection.door_input.reset();
    connection.door_output.reset();
}

Door::~Door() {
    if (!status_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::optional<int> Door::exit_status() {
    int status = 0;
    if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_;
}

}  // namespace advert::testing
