#include "private_xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace pc::display::testing {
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
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&server.pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        server.pid_ = -1;
        return "Xvfb is not installed";
    }
    const auto number = read_display_number(fds[0]);
    close(fds[0]);
    if (!number) return "Xvfb did not start";
    if (const char* previous = std::getenv("DISPLAY")) server.previous_display_ = previous;
    server.display_ = ":" + *number;
    setenv("DISPLAY", server.display_.c_str(), 1);
    return std::nullopt;
}

PrivateXvfb::~PrivateXvfb() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    if (previous_display_)
        setenv("DISPLAY", previous_display_->c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace pc::display::testing
