#include "bulletin/link_following.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "common/file_path.h"

namespace bbs::zembran {

namespace {

// The rule of fs.protected_symlinks for a link, given by its name and status.
bool may_follow(const std::string& link, const struct stat& link_status) {
    const std::string directory = parent_directory(link);
    struct stat info {};
    if (::stat(directory.empty() ? "." : directory.c_str(), &info) != 0) return false;
    const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
    return !shared || link_status.st_uid == ::geteuid() || link_status.st_uid == info.st_uid;
}

}  // namespace

DosResult<std::string> followed_links(const std::string& name) {
    std::string followed = name;
    for (int link = 0; link <= kMaxLinks; ++link) {
        struct stat info {};
        // A name that is not there (or cannot be looked at) is left to the open that follows.
        if (::lstat(followed.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return followed;
        if (link == kMaxLinks) break;
        if (!may_follow(followed, info)) return Unexpected{kAccessDenied};
        std::array<char, 4096> target;
        const ssize_t length = ::readlink(followed.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) == target.size()) return followed;
        std::string next(target.data(), static_cast<std::size_t>(length));
        if (next.front() != '/') next = beside(followed, next);
        followed = std::move(next);
    }
    return Unexpected{kPathNotFound};
}

}  // namespace bbs::zembran
