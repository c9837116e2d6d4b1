#include "private_xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace display::testing {
namespace {

// Reads the display number Xvfb writes once it accepts connections, within a few seconds.
std::optional<std::string> read_display_number(int fd) {
    std::string number;
    char c = 0;
    pollfd waiting{fd, POLLIN, 0};
    while (poll(&waiting, 1, 10'000) == 1 && read(fd, &c, 1) == 1) {
        if (c == '\n') return number;
        number += c;
    }
    return std::nullopt;
}

}  // namespace

// Gives the reason it could not start; nothing when it runs.
std::optional<std::string> PrivateXvfb::start(PrivateXvfb& server, const std::string& screen) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const std::string write_fd = std::to_string(fds[1]);
    std::vector<std::string> words = {"Xvfb", "-displayfd", write_fd, "-screen", "0",
                                      screen, "-nolisten",  "tcp",    "-noreset"};
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    server.pid_ = fork();
    if (server.pid_ == 0) {
        // The server goes with the test process, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (server.pid_ < 0) {
        close(fds[0]);
        return "no process for Xvfb";
    }
    const auto number = read_display_number(fds[0]);
    close(fds[0]);
    if (!number) return "Xvfb is not installed or did not start";
    if (const char* previous = std::getenv("DISPLAY")) server.previous_display_ = previous;
    server.display_ = ":" + *number;
    setenv("DISPLAY", server.display_.c_str(), 1);
    return std::nullopt;
}

PrivateXvfb::~PrivateXvfb() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    if (display_.empty()) return;  // the server never started: DISPLAY was not changed
    if (previous_display_)
        setenv("DISPLAY", previous_display_->c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace display::testing
