// The door guide's socat line, run as the guide gives it (on a loopback port of the test's): a
// caller's normal hang-up, whether the caller had read all of the screen or not, leaves no error
// in the service's log, only the door's one line saying how the call ended.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback.h"
#include "support/spawned_program.h"
#include "support/temp_dir.h"

namespace advert {
namespace {

using namespace std::chrono_literals;

std::string read_source(const std::string& name) {
    std::ifstream in(std::string(SOURCE_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The guide's line that serves telnet callers with socat, as its words.
std::vector<std::string> guide_socat_line() {
    const std::string guide = read_source("docs/door.md");
    const std::size_t at = guide.find("ADVERT_TELNET=yes socat TCP-LISTEN:2323");
    if (at == std::string::npos) return {};
    std::istringstream line(guide.substr(at, guide.find('\n', at) - at));
    std::vector<std::string> words;
    for (std::string word; line >> word;)
        words.push_back(word);
    return words;
}

std::string with_replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A caller who reads the screen for a while and hangs up: with all of it read (the connection
// closes as usual), or in the middle of the screen's stream (the caller's side resets it).
void call_and_hang_up(int port, bool reset) {
    const int fd = test_support::connect_loopback(port, 2s);
    ASSERT_GE(fd, 0);
    const auto until = std::chrono::steady_clock::now() + 3s;
    char buffer[65536];
    while (std::chrono::steady_clock::now() < until) {
        const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0) break;
        std::this_thread::sleep_for(5ms);
    }
    if (reset) {
        const linger abort_close{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort_close, sizeof abort_close);
    }
    close(fd);
}

TEST(ServiceLog, HoldsNoErrorForACallersHangUp) {
    std::vector<std::string> words = guide_socat_line();
    ASSERT_GE(words.size(), 4u) << "the guide's socat line";
    test_support::TempDir dir;
    const int port = test_support::free_loopback_port();
    std::map<std::string, std::string> environment = {
        {"ADVERT_DISPLAY", ""}, {"ADVERT_IDLE", ""}, {"ADVERT_KEYS", ""}, {"ADVERT_DROPFILE", ""}};
    std::vector<std::string> arguments;
    for (std::string& word : words) {
        if (arguments.empty() && word.find('=') != std::string::npos) {
            const std::size_t equals = word.find('=');
            environment[word.substr(0, equals)] = word.substr(equals + 1);
            continue;
        }
        // Only on the loopback interface, on a port of the test's, with the built advert.
        const std::string listen = "TCP-LISTEN:2323,";
        if (word.starts_with(listen)) {
            word = "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1," +
                   word.substr(listen.size());
        }
        word = with_replaced(word, "/usr/bin/advert", ADVERT_BINARY);
        arguments.push_back(word);
    }
    {
        const test_support::SpawnedProgram socat(arguments, environment, dir.file("service.log"));
        ASSERT_TRUE(test_support::wait_for_listener(port, 5s));
        call_and_hang_up(port, false);
        call_and_hang_up(port, true);
        std::this_thread::sleep_for(2s);  // for both doors to end
    }
    const std::string log = dir.read("service.log");
    // socat's own messages ("2027/01/03 08:23:53 socat[3164] E waitpid(): ...") are none of them.
    std::istringstream lines(log);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_EQ(line.rfind("ANSI display: the link went away", 0), 0u) << line;
    EXPECT_EQ(count, 2) << log;
}

}  // namespace
}  // namespace advert
