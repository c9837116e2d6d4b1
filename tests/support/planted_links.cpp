#include "support/planted_links.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "support/unprivileged_user.h"

namespace test_support {

namespace {
constexpr const char* kLinkProtection = "/proc/sys/fs/protected_symlinks";
}

std::optional<std::string> why_no_links_can_be_planted() {
    if (::geteuid() != 0) return "needs root to run as the victim of a planted link";
    if (!ordinary_user_run("/bin/true")) return "an ordinary user cannot run programs here";
    if (!show_link_protection_as_off()) return "fs.protected_symlinks cannot be shown as 0 here";
    return std::nullopt;
}

void make_shared_directory(const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory);
    (void)::chown(directory.c_str(), 0, 0);
    (void)::chmod(directory.c_str(), 01777);
}

bool plant_link_as_nobody(const std::string& target, const std::filesystem::path& link) {
    const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups ln -s " +
                                shell_quoted(target) + " " + shell_quoted(link.string());
    return std::system(command.c_str()) == 0;
}

bool plant_fifo_as_nobody(const std::filesystem::path& path) {
    const std::string command =
        "setpriv --reuid=65534 --regid=65534 --clear-groups mkfifo -m 0666 " +
        shell_quoted(path.string());
    return std::system(command.c_str()) == 0;
}

bool show_link_protection_as_off() {
    static const bool shown = [] {
        std::ifstream setting(kLinkProtection);
        char value = '0';
        if (setting >> value && value == '0') return true;
        if (::unshare(CLONE_NEWNS) != 0) return false;
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
        char name[] = "/tmp/link-protection-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0) return false;
        const bool written = ::write(fd, "0\n", 2) == 2;
        ::close(fd);
        const bool bound =
            written && ::mount(name, kLinkProtection, nullptr, MS_BIND, nullptr) == 0;
        ::unlink(name);
        return bound;
    }();
    return shown;
}

}  // namespace test_support
