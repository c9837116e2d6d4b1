#pragma once
// Root passes every permission check, so the tests of access-denied cases run the program under
// test as an ordinary user (nobody, uid 65534) when they run as root.

#include <optional>
#include <string>

namespace test_support {

// How to run `program` as an ordinary user from a shell command: the words that switch to that user
// (none when the tests run as one already), then the path of the program to run, a copy in a
// directory anyone may enter, since the build tree may lie where an ordinary user cannot reach it.
struct OrdinaryUserRun {
    std::string switch_user;
    std::string program;
};

// std::nullopt when an ordinary user cannot run programs on this machine at all (in a chroot whose
// root only root may enter, say); such a test is then skipped.
std::optional<OrdinaryUserRun> ordinary_user_run(const std::string& program);

// The program itself, or when the tests run as root its copy in that directory.
std::string runnable_by_ordinary_user(const std::string& program);

// The text in single quotes for the shell.
std::string shell_quoted(const std::string& text);

}  // namespace test_support
