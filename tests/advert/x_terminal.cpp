#include "x_terminal.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "display/pictures/png_file.h"

namespace advert::testing {

std::string command_output(const std::string& command, int seconds) {
    const std::string bounded =
        "timeout " + std::to_string(seconds) + " " + command + " 2>/dev/null";
    FILE* pipe = popen(bounded.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string text;
    char buffer[4096];
    while (const std::size_t got = fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, got);
    pclose(pipe);
    return text;
}

XTerminal::XTerminal(const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment) {
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        // The terminal goes with the test process, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (const std::string& variable : environment)
            putenv(const_cast<char*>(variable.c_str()));
        std::vector<char*> words;
        for (const std::string& word : argv)
            words.push_back(const_cast<char*>(word.c_str()));
        words.push_back(nullptr);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execvp(words[0], words.data());
        _exit(127);
    }
    if (pid > 0) {
        setpgid(pid, pid);
        group_ = pid;
    }
}

XTerminal::~XTerminal() {
    if (group_ <= 0) return;
    kill(-group_, SIGKILL);
    waitpid(group_, nullptr, 0);
}

bool XTerminal::find_window(const std::string& window_class, std::chrono::seconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    while (window_.empty() && std::chrono::steady_clock::now() < end) {
        std::istringstream ids(
            command_output("xdotool search --onlyvisible --class '" + window_class + "'"));
        ids >> window_;
        if (window_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (window_.empty()) return false;
    std::istringstream geometry(command_output("xdotool getwindowgeometry --shell " + window_));
    for (std::string line; std::getline(geometry, line);) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (name == "X") left_ = value;
        if (name == "Y") top_ = value;
        if (name == "WIDTH") width_ = value;
        if (name == "HEIGHT") height_ = value;
    }
    // With no window manager the keyboard goes where the pointer is, or where it is set.
    command_output("xdotool mousemove --window " + window_ + " 10 10");
    command_output("xdotool windowfocus " + window_);
    return width_ > 0 && height_ > 0;
}

void XTerminal::key(const std::string& name) const {
    command_output("xdotool key --clearmodifiers " + name);
}

std::optional<display::pictures::RgbImage> XTerminal::screenshot(
    const std::string& png_path) const {
    command_output("import -window root '" + png_path + "'");
    const auto screen = display::pictures::read_png(png_path);
    if (!screen || left_ + width_ > screen->width() || top_ + height_ > screen->height())
        return std::nullopt;
    display::pictures::RgbImage window;
    window.reset(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x)
            window.at(x, y) = screen->at(left_ + x, top_ + y);
    }
    return window;
}

}  // namespace advert::testing
