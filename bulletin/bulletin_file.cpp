#include "bulletin/bulletin_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

#include "common/file_path.h"

namespace bbs::zembran {

namespace {

// As many links as the system follows itself before it gives up.
constexpr int kMaxLinks = 40;

// The name of a file beside `name`: in its directory, or in the current one.
std::string beside(const std::string& name, const std::string& other) {
    std::string path = parent_directory(name);
    if (path.empty()) return other;
    if (path != "/") path += '/';
    path += other;
    return path;
}

std::string base_name_of(const std::string& name) {
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The file a name ends at once its symbolic links are followed, also when that file does not
// exist yet; the name itself when the links do not end.
std::string followed_links(const std::string& name) {
    std::string followed = name;
    for (int link = 0; link < kMaxLinks; ++link) {
        std::array<char, 4096> target;
        const ssize_t length = ::readlink(followed.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) == target.size()) return followed;
        std::string next(target.data(), static_cast<std::size_t>(length));
        if (next.front() != '/') next = beside(followed, next);
        followed = std::move(next);
    }
    return name;
}

// The permission bits a newly created bulletin gets.
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Whether the new file has the old one's owner and group, or could be given them.
bool owned_as(int fd, const struct stat& old) {
    // The owner first: a change of owner clears the set-user and set-group bits.
    if (::fchown(fd, old.st_uid, old.st_gid) == 0) return true;
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_uid == old.st_uid && info.st_gid == old.st_gid;
}

// Creates the temporary file, under a name no other file has (several nodes may write the bulletin
// at once), with the old bulletin's owner and permission bits when there is one, with those a
// newly created bulletin gets otherwise. Nothing when that cannot be done: a bulletin whose owner
// cannot be kept is written in place, so that the BBS package can still read it.
std::optional<std::pair<FileDescriptor, std::string>> create_temporary(
    const std::string& target, const std::optional<struct stat>& old) {
    std::string pattern(1, '.');
    pattern.append(base_name_of(target)).append(".XXXXXX");
    std::string name = beside(target, pattern);
    FileDescriptor file(::mkostemp(name.data(), O_CLOEXEC));
    if (!file.is_open()) return std::nullopt;
    const bool kept = !old || owned_as(file.get(), *old);
    if (!kept || ::fchmod(file.get(), old ? old->st_mode & 07777 : new_file_mode()) != 0) {
        ::unlink(name.c_str());
        return std::nullopt;
    }
    return std::pair{std::move(file), std::move(name)};
}

}  // namespace

DosResult<BulletinFile> BulletinFile::open(std::string_view path) {
    const std::string name = file_name_of(path);
    const auto in_place = [&]() -> DosResult<BulletinFile> {
        auto file = create_for_writing(path);
        if (!file) return Unexpected{file.error()};
        return BulletinFile(std::move(*file), "", "");
    };
    if (name.empty()) return in_place();

    std::string target = followed_links(name);
    std::optional<struct stat> old;
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        // Only a bulletin that is not there yet is made new; anything else is left to the open.
        if (errno != ENOENT) return in_place();
    } else {
        if (!S_ISREG(info.st_mode) || info.st_nlink > 1) return in_place();
        // A rename would replace a bulletin that may not be written: that is refused as before.
        FileDescriptor check(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
        if (!check.is_open()) return Unexpected{dos_error_from_errno(errno, FileOperation::Open)};
        old = info;
    }
    auto temporary = create_temporary(target, old);
    if (!temporary) return in_place();
    return BulletinFile(std::move(temporary->first), std::move(temporary->second),
                        std::move(target));
}

BulletinFile::BulletinFile(BulletinFile&& other) noexcept
    : file_(std::move(other.file_)),
      temporary_(std::move(other.temporary_)),
      target_(std::move(other.target_)) {
    other.temporary_.clear();
}

BulletinFile::~BulletinFile() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

DosStatus BulletinFile::put_in_place() {
    if (temporary_.empty()) return {};
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        return Unexpected{dos_error_from_errno(errno, FileOperation::Write)};
    temporary_.clear();
    return {};
}

}  // namespace bbs::zembran
