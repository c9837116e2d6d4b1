#include "ext2_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/unprivileged_user.h"

namespace bbs::feeder::testing {

namespace {

using test_support::shell_quoted;

// The output of a shell command, or nothing when it failed.
std::optional<std::string> output_of(const std::string& command) {
    std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string text;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr)
        text += chunk;
    if (::pclose(pipe) != 0) return std::nullopt;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

void run(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

std::string filler_name(const std::string& folder, int number) {
    return folder + "/filler." + std::to_string(number);
}

// Writes a filler file of `blocks` blocks of 1 KiB, as root: it may take root's share too.
bool write_filler(const std::string& name, unsigned long long blocks) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string block(1024, 'f');
    bool written = true;
    for (unsigned long long i = 0; i < blocks && written; ++i)
        written = ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
    return ::close(fd) == 0 && written;
}

struct statvfs status_of(const std::string& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) throw std::runtime_error("statvfs " + folder);
    return info;
}

}  // namespace

std::optional<std::string> Ext2Disk::unavailable() {
    if (::geteuid() != 0) return "an ext2 disk on a loop device needs root";
    if (!output_of("command -v mke2fs")) return std::nullopt;  // set up by the tests' set-up
    if (::access("/dev/loop-control", R_OK | W_OK) != 0)
        return "no loop devices here: /dev/loop-control cannot be opened";
    // A loop device must be free and attachable: that is what a container often lacks.
    TempDir probe;
    run("truncate -s 1M " + shell_quoted(probe.file("probe.img")));
    const auto device = output_of("losetup --find --show " + shell_quoted(probe.file("probe.img")));
    if (!device || device->empty()) return "no loop device can be attached here (losetup failed)";
    std::system(("losetup -d " + shell_quoted(*device) + " >/dev/null 2>&1").c_str());
    return std::nullopt;
}

Ext2Disk::Ext2Disk(const TempDir& dir, const std::string& folder, int megabytes)
    : image_(dir.file(folder + ".img")), folder_(dir.file(folder)) {
    std::filesystem::create_directory(folder_);
    run("truncate -s " + std::to_string(megabytes) + "M " + shell_quoted(image_));
    run("mke2fs -q -F -t ext2 -b 1024 -m 10 " + shell_quoted(image_));
    // The loop device goes with the mount (autoclear).
    run("mount -t ext2 -o loop " + shell_quoted(image_) + " " + shell_quoted(folder_));
    ::chmod(folder_.c_str(), 0755);
}

Ext2Disk::~Ext2Disk() {
    if (::umount2(folder_.c_str(), 0) != 0) ::umount2(folder_.c_str(), MNT_DETACH);
}

// The file system's counts, once what was written and removed is on the disk, are what the next
// program sees.
bool Ext2Disk::settled() const {
    const unsigned long long before = available_blocks();
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
    return available_blocks() == before;
}

unsigned long long Ext2Disk::available_blocks() const {
    return status_of(folder_).f_bavail;
}

unsigned long long Ext2Disk::free_blocks() const {
    return status_of(folder_).f_bfree;
}

void Ext2Disk::leave_room_for_users(unsigned long long blocks) {
    // Large fillers first, then fillers of one block, then freed one by one: a file's own mapping
    // blocks make the count move by more than its size now and then.
    for (int round = 0; round < 10000; ++round) {
        const unsigned long long available = available_blocks();
        if (available == blocks && settled()) return;
        if (available > blocks) {
            const unsigned long long over = available - blocks;
            if (!write_filler(filler_name(folder_, fillers_++), over > 64 ? over / 2 : 1))
                throw std::runtime_error("cannot fill " + folder_);
        } else if (fillers_ > 0) {
            std::filesystem::remove(filler_name(folder_, --fillers_));
        } else {
            throw std::runtime_error("no room to leave on " + folder_);
        }
    }
    throw std::runtime_error("cannot leave " + std::to_string(blocks) + " blocks on " + folder_);
}

}  // namespace bbs::feeder::testing
