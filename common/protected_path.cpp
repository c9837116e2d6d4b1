#include "common/protected_path.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <system_error>

namespace bbs {

namespace {

constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

FileDescriptor open_start(std::string_view name) {
    return FileDescriptor(::open(name.front() == '/' ? "/" : ".", kDirectoryFlags));
}

bool is_in_proc(const FileDescriptor& directory) {
    struct statfs info {};
    return ::fstatfs(directory.get(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// A socket cannot be opened by its /proc link (ENXIO), but the process may take its own open
// socket from its table of descriptors: /dev/stdout, /dev/fd/1 and /proc/self/fd/1 on a socket
// (a BBS door, inetd) are the standard output. -1 with ENXIO for anything else.
int own_descriptor_copy(const ResolvedName& resolved, int flags) {
    struct stat directory {};
    struct stat own_table {};
    const bool own = ::fstat(resolved.directory.get(), &directory) == 0 &&
                     ::stat("/proc/self/fd", &own_table) == 0 &&
                     directory.st_dev == own_table.st_dev && directory.st_ino == own_table.st_ino;
    int number = 0;
    const char* const end = resolved.leaf.data() + resolved.leaf.size();
    const auto parsed = std::from_chars(resolved.leaf.data(), end, number);
    const int open_flags =
        own && parsed.ec == std::errc{} && parsed.ptr == end ? ::fcntl(number, F_GETFL) : -1;
    const int wanted = flags & O_ACCMODE;
    const int has = open_flags & O_ACCMODE;
    if (open_flags < 0 || (has != O_RDWR && has != wanted)) {
        errno = ENXIO;
        return -1;
    }
    return ::fcntl(number, F_DUPFD_CLOEXEC, 0);
}

// The walk over the names of a path. `pending` holds what is still to walk from `next`; a link
// followed puts its target in front of the rest.
class NameWalk {
  public:
    NameWalk(std::string_view name, LastLink last) : pending_(name), last_(last) {}

    int run(ResolvedName& resolved) {
        if (!pending_.fits()) return ENAMETOOLONG;
        FileDescriptor directory = open_start(pending_);
        if (!directory.is_open()) return errno;
        for (;;) {
            const std::string_view pending = pending_;
            const std::size_t start = pending.find_first_not_of('/', next_);
            if (start == std::string_view::npos)
                return finish(std::move(directory), EntryName("."), resolved);
            const std::size_t end = std::min(pending.find('/', start), pending.size());
            const EntryName component(text_slice(pending, start, end - start));
            if (!component.fits()) return ENAMETOOLONG;
            next_ = end;
            // A name with a slash after it must be a directory, so its link is followed.
            const bool is_last = pending.find_first_not_of('/', end) == std::string_view::npos;
            const bool must_be_directory = end < pending.size();
            if (is_last && !must_be_directory && last_ == LastLink::Keep)
                return finish(std::move(directory), component, resolved);

            FileDescriptor entry(
                ::openat(directory.get(), component.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            if (!entry.is_open()) {
                // A missing last name is left to the open that follows, which may create it.
                if (is_last && !must_be_directory && errno == ENOENT)
                    return finish(std::move(directory), component, resolved);
                return errno;
            }
            struct stat entry_status {};
            if (::fstat(entry.get(), &entry_status) != 0) return errno;
            if (S_ISLNK(entry_status.st_mode)) {
                if (is_last && !must_be_directory && is_in_proc(directory)) {
                    resolved.leaf_is_process_link = true;
                    return finish(std::move(directory), component, resolved);
                }
                if (const int refused = follow(directory, entry, entry_status); refused != 0)
                    return refused;
                if (pending_.view().front() == '/') directory = open_start(pending_);
                if (!directory.is_open()) return errno;
                continue;
            }
            if (is_last && !must_be_directory)
                return finish(std::move(directory), component, resolved);
            if (!S_ISDIR(entry_status.st_mode)) return ENOTDIR;
            directory = std::move(entry);
        }
    }

  private:
    static int finish(FileDescriptor directory, const EntryName& leaf, ResolvedName& resolved) {
        resolved.directory = std::move(directory);
        resolved.leaf = leaf;
        return 0;
    }

    // Puts the link's target in front of what is left of the path.
    int follow(const FileDescriptor& directory, const FileDescriptor& link,
               const struct stat& link_status) {
        if (++links_ > kMaxLinks) return ELOOP;
        struct stat directory_status {};
        if (::fstat(directory.get(), &directory_status) != 0) return errno;
        if (!may_follow_link(link_status, directory_status)) return EACCES;
        std::array<char, 4096> target;
        const ssize_t length = ::readlinkat(link.get(), "", target.data(), target.size());
        if (length < 0) return errno;
        if (length == 0 || static_cast<std::size_t>(length) == target.size()) return ENOENT;
        if (!pending_.replace_front(
                next_, std::string_view(target.data(), static_cast<std::size_t>(length))))
            return ENAMETOOLONG;
        next_ = 0;
        return 0;
    }

    // Room for a path of the longest length and the longest target of every link it may follow:
    // whatever the kernel would walk, the walk holds.
    NameText<(kMaxLinks + 1) * PATH_MAX> pending_;
    std::size_t next_ = 0;
    LastLink last_;
    int links_ = 0;
};

}  // namespace

bool may_follow_link(const struct stat& link, const struct stat& directory) {
    const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == directory.st_uid;
}

bool may_write_what_was_created(int opened, int directory) {
    struct stat file {};
    struct stat directory_status {};
    if (::fstat(opened, &file) != 0 || !S_ISFIFO(file.st_mode)) return true;
    // A FIFO is held to the same rule as a link in such a directory.
    if (::fstat(directory, &directory_status) == 0 && may_follow_link(file, directory_status))
        return true;
    errno = EACCES;
    return false;
}

int resolve_name(std::string_view name, LastLink last, ResolvedName& resolved) {
    if (name.empty()) return ENOENT;
    return NameWalk(name, last).run(resolved);
}

int open_protected(std::string_view name, int flags, mode_t mode) {
    // A link put at the last name between the look and the open makes the open fail with ELOOP;
    // the name is then walked again, which follows that link under the rule.
    for (int attempt = 0; attempt <= kMaxLinks; ++attempt) {
        ResolvedName resolved;
        if (const int failed = resolve_name(name, LastLink::Follow, resolved); failed != 0) {
            errno = failed;
            return -1;
        }
        const int follow = resolved.leaf_is_process_link ? 0 : O_NOFOLLOW;
        const int fd = ::openat(resolved.directory.get(), resolved.leaf.c_str(),
                                flags | follow | O_CLOEXEC, mode);
        if (fd >= 0 && (flags & O_CREAT) != 0 &&
            !may_write_what_was_created(fd, resolved.directory.get())) {
            ::close(fd);
            errno = EACCES;
            return -1;
        }
        if (fd < 0 && errno == ENXIO && resolved.leaf_is_process_link)
            return own_descriptor_copy(resolved, flags);
        if (fd >= 0 || errno != ELOOP || resolved.leaf_is_process_link) return fd;
        struct stat leaf {};
        if (::fstatat(resolved.directory.get(), resolved.leaf.c_str(), &leaf,
                      AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(leaf.st_mode)) {
            errno = ELOOP;
            return -1;
        }
    }
    errno = ELOOP;
    return -1;
}

std::FILE* open_protected_stream(std::string_view name, std::string_view mode) {
    const bool writing = mode.starts_with('w');
    const int fd = open_protected(name, writing ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY);
    if (fd < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd, writing ? "wb" : "rb");
    if (stream == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return stream;
}

}  // namespace bbs
