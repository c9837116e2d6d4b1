#include "bulletin/bulletin_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

#include "bulletin/extended_attributes.h"
#include "bulletin/link_following.h"
#include "common/file_path.h"

namespace bbs::zembran {

namespace {

std::string base_name_of(const std::string& name) {
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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
    const std::string& target, const std::optional<struct stat>& old,
    const FileDescriptor& old_file) {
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
    if (old_file.is_open()) copy_extended_attributes(old_file.get(), file.get());
    return std::pair{std::move(file), std::move(name)};
}

}  // namespace

DosResult<BulletinFile> BulletinFile::open(std::string_view path) {
    const std::string name = file_name_of(path);
    if (name.empty()) {
        BBS_TRY_LET(file, create_for_writing(path));
        return BulletinFile(std::move(*file), "", "", "");
    }

    BBS_TRY_LET(followed, followed_links(name));
    std::string target = std::move(*followed);
    // Written in place, the bulletin is the file the links were followed to, and a link put there
    // meanwhile is not followed.
    const auto in_place = [&]() -> DosResult<BulletinFile> {
        BBS_TRY_LET(file, create_for_writing_not_following(target));
        return BulletinFile(std::move(*file), "", "", "");
    };
    std::optional<struct stat> old;
    FileDescriptor old_file;
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
        // Only a bulletin that is not there yet is made new; anything else is left to the open.
        if (errno != ENOENT) return in_place();
    } else {
        if (!S_ISREG(info.st_mode) || info.st_nlink > 1) return in_place();
        // A rename would replace a bulletin that may not be written: that is refused as before.
        old_file = FileDescriptor(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
        if (!old_file.is_open())
            return Unexpected{dos_error_from_errno(errno, FileOperation::Open)};
        struct stat opened {};
        if (::fstat(old_file.get(), &opened) != 0 || !same_file(opened, info)) return in_place();
        old = info;
    }
    auto temporary = create_temporary(target, old, old_file);
    if (!temporary) return in_place();
    return BulletinFile(std::move(temporary->first), std::move(temporary->second),
                        std::move(target), name);
}

BulletinFile::BulletinFile(BulletinFile&& other) noexcept
    : file_(std::move(other.file_)),
      temporary_(std::move(other.temporary_)),
      target_(std::move(other.target_)),
      name_(std::move(other.name_)) {
    other.temporary_.clear();
}

BulletinFile::~BulletinFile() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool BulletinFile::target_is_what_the_name_opens() const {
    // Another node may put its bulletin in place between the two looks: a difference is looked at
    // again before it counts.
    for (int look = 0; look < 3; ++look) {
        struct stat entry {};
        struct stat opened {};
        const bool entry_there = ::lstat(target_.c_str(), &entry) == 0;
        const int entry_error = errno;
        const bool opened_there = ::stat(name_.c_str(), &opened) == 0;
        const int opened_error = errno;
        if (entry_there && opened_there && same_file(entry, opened)) return true;
        // A bulletin that is not there yet: the name must reach nothing that the rename misses.
        if (!entry_there && !opened_there && entry_error == ENOENT && opened_error == ENOENT)
            return true;
    }
    return false;
}

DosStatus BulletinFile::put_in_place() {
    if (temporary_.empty()) return {};
    if (!target_is_what_the_name_opens()) return Unexpected{kAccessDenied};
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        return Unexpected{dos_error_from_errno(errno, FileOperation::Write)};
    temporary_.clear();
    return {};
}

}  // namespace bbs::zembran
