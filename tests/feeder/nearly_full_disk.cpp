#include "nearly_full_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "support/fault_injection.h"

namespace bbs::feeder::testing {

namespace {

constexpr std::string_view kFiller = "filler";

// Writes to the file until the disk takes no more.
void fill_up(const std::string& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot create " + file);
    const std::string block(4096, '\0');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
}

void write_all(const std::string& file, std::string_view bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written =
        fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (fd >= 0) ::close(fd);
    if (!written) throw std::runtime_error("cannot write " + file);
}

}  // namespace

NearlyFullDisk::NearlyFullDisk(const TempDir& dir, std::string_view folder, std::string_view log,
                               std::size_t room)
    : folder_(dir.file(folder)) {
    std::filesystem::create_directory(folder_);
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    if (room >= page) throw std::invalid_argument("room must be less than a page");
    mounted_ = ::geteuid() == 0 &&
               ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    if (!mounted_) {
        write_all(folder_ + "/mailer.log", log);
        limit_ = log.size() + room;
        return;
    }
    // A file on a tmpfs takes whole pages: the log is made to end `room` bytes before the end of
    // its last page, and the filler takes every other page.
    std::string bytes(log);
    const std::size_t line = 18;  // the shortest mailer's line of its own
    const std::size_t end = bytes.size() + line + room;
    const std::size_t pages = (end + page - 1) / page;
    const std::size_t fill = pages * page - room - bytes.size();
    bytes += "23/06 00:00:00  " + std::string(fill - line, '-') + "\r\n";
    write_all(folder_ + "/mailer.log", bytes);
    fill_up(folder_ + "/" + std::string(kFiller));
}

NearlyFullDisk::~NearlyFullDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

std::string NearlyFullDisk::wrapper() const {
    return mounted_ || limit_ == 0 ? std::string() : test_support::file_size_limit(limit_);
}

void NearlyFullDisk::free_room() {
    if (mounted_) std::filesystem::remove(folder_ + "/" + std::string(kFiller));
    limit_ = 0;
}

}  // namespace bbs::feeder::testing
