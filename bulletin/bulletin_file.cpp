#include "bulletin/bulletin_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

#include "bulletin/extended_attributes.h"
#include "common/file_opening.h"
#include "common/file_path.h"
#include "common/result.h"

namespace bbs::zembran {

namespace {

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A directory on the way that is not there is a path not found; a missing bulletin is no failure.
DosError walk_error(int error_number) {
    return error_number == ENOENT ? kPathNotFound
                                  : dos_error_from_errno(error_number, FileOperation::Open);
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

// A file mounted over the bulletin's name (a bind mount, as a container gets a file of its host)
// cannot be renamed over: the rename fails with EBUSY, or EXDEV when it is another file system's.
// Such a file is on another mount than the directory that holds its name.
bool is_mount_point(const FileDescriptor& file, const FileDescriptor& directory) {
    struct statx file_status {};
    struct statx directory_status {};
    constexpr unsigned kWanted = STATX_MNT_ID | STATX_INO;
    if (::statx(file.get(), "", AT_EMPTY_PATH, kWanted, &file_status) != 0 ||
        ::statx(directory.get(), "", AT_EMPTY_PATH, kWanted, &directory_status) != 0)
        return false;
    if ((file_status.stx_mask & directory_status.stx_mask & STATX_MNT_ID) != 0)
        return file_status.stx_mnt_id != directory_status.stx_mnt_id;
    // Without mount numbers (older kernels), a file of another file system still shows.
    return file_status.stx_dev_major != directory_status.stx_dev_major ||
           file_status.stx_dev_minor != directory_status.stx_dev_minor;
}

// Six characters that no other run is likely to pick at the same moment.
NameText<6> random_suffix() {
    static constexpr char kCharacters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, 6> bytes{};
    // Without the system's random bytes, the process and a count still tell the runs apart.
    if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        static unsigned count = 0;
        const auto seed = static_cast<unsigned>(::getpid()) * 31U + ++count;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
    }
    NameText<6> suffix;
    for (const unsigned char byte : bytes)
        suffix.append(std::string_view(&kCharacters[byte % (sizeof kCharacters - 1)], 1));
    return suffix;
}

// Creates a file under a name no other file in the directory has (several nodes may write the
// bulletin at once): the prefix and six random characters.
// A name too long for the directory gets none.
FileDescriptor create_unique(const FileDescriptor& directory, const EntryName& prefix,
                             EntryName& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix;
        if (!prefix.fits() || !name.append(random_suffix())) break;
        const int fd = ::openat(directory.get(), name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return FileDescriptor(fd);
        if (errno != EEXIST) break;
    }
    name.clear();
    return {};
}

// Creates the temporary file beside the bulletin, with the old bulletin's owner and permission
// bits when there is one, with those a newly created bulletin gets otherwise. Nothing when that
// cannot be done: a bulletin whose owner cannot be kept is written in place, so that the BBS
// package can still read it.
FileDescriptor create_temporary(const ResolvedName& place, const std::optional<struct stat>& old,
                                const FileDescriptor& old_file, EntryName& name) {
    EntryName prefix(".");
    prefix.append(place.leaf);
    prefix.append(".");
    FileDescriptor file = create_unique(place.directory, prefix, name);
    if (!file.is_open()) return {};
    const bool kept = !old || owned_as(file.get(), *old);
    if (!kept || ::fchmod(file.get(), old ? old->st_mode & 07777 : new_file_mode()) != 0) {
        ::unlinkat(place.directory.get(), name.c_str(), 0);
        name.clear();
        return {};
    }
    if (old_file.is_open()) copy_extended_attributes(old_file.get(), file.get());
    return file;
}

// The bulletin written in place at the name the links were followed to; a link put there meanwhile
// is not followed.
// The open does not wait: a FIFO that no one reads fails at once (access denied), and another
// user's FIFO in a shared directory is refused (common/protected_path.h).
DosResult<FileDescriptor> create_in_place(const ResolvedName& place) {
    FileDescriptor file(::openat(place.directory.get(), place.leaf.c_str(),
                                 O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                                 0666));
    if (!file.is_open()) return Unexpected{dos_error_from_errno(errno, FileOperation::Open)};
    if (!may_write_what_was_created(file.get(), place.directory.get()))
        return Unexpected{kAccessDenied};
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return Unexpected{dos_error_from_errno(errno, FileOperation::Open)};
    if (S_ISDIR(info.st_mode)) return Unexpected{kAccessDenied};
    if (!S_ISREG(info.st_mode) && !wait_on_reads_and_writes(file.get()))
        return Unexpected{dos_error_from_errno(errno, FileOperation::Open)};
    return file;
}

}  // namespace

DosResult<BulletinFile> BulletinFile::open(std::string_view path) {
    const FileName name = file_name_of(path);
    // The standard output, and the names that stand for an open file (/dev/stdout): the kernel
    // follows those to the pipe, socket or terminal they stand for.
    const auto written_in_place = [&]() -> DosResult<BulletinFile> {
        BBS_TRY_LET(file, create_for_writing(path));
        return in_place(std::move(file));
    };
    if (name.empty()) return written_in_place();

    // Each round walks the name anew: a link put at its last name since the walk is followed in
    // the next round, under the same rule.
    for (int round = 0; round <= kMaxLinks; ++round) {
        ResolvedName place;
        if (const int failed = resolve_name(name, LastLink::Follow, place); failed != 0)
            return Unexpected{walk_error(failed)};
        if (place.leaf_is_process_link) return written_in_place();
        const auto at_place = [&]() -> DosResult<BulletinFile> {
            BBS_TRY_LET(file, create_in_place(place));
            return in_place(std::move(file));
        };
        const auto replacing = [&](const std::optional<struct stat>& old,
                                   const FileDescriptor& old_file) -> DosResult<BulletinFile> {
            EntryName temporary;
            FileDescriptor file = create_temporary(place, old, old_file, temporary);
            if (!file.is_open()) return at_place();
            return BulletinFile(std::move(file), std::move(place), std::move(temporary), name);
        };

        struct stat entry {};
        if (::fstatat(place.directory.get(), place.leaf.c_str(), &entry, AT_SYMLINK_NOFOLLOW) !=
            0) {
            // Only a bulletin that is not there yet is made new; anything else is left to the open.
            if (errno != ENOENT) return at_place();
            return replacing(std::nullopt, FileDescriptor{});
        }
        if (S_ISLNK(entry.st_mode)) continue;
        if (!S_ISREG(entry.st_mode)) return at_place();
        // The decision rests on the file opened, not on the look before: another node may put its
        // bulletin in place between the two, and then that one is the bulletin replaced. A rename
        // would replace a bulletin that may not be written: that is refused as before.
        FileDescriptor old_file(::openat(place.directory.get(), place.leaf.c_str(),
                                         O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!old_file.is_open()) {
            if (errno == ELOOP || errno == ENOENT) continue;
            return Unexpected{dos_error_from_errno(errno, FileOperation::Open)};
        }
        struct stat opened {};
        if (::fstat(old_file.get(), &opened) != 0)
            return Unexpected{dos_error_from_errno(errno, FileOperation::Open)};
        if (!S_ISREG(opened.st_mode) || opened.st_nlink > 1 ||
            is_mount_point(old_file, place.directory))
            return at_place();
        return replacing(opened, old_file);
    }
    return Unexpected{kPathNotFound};
}

BulletinFile::BulletinFile(BulletinFile&& other) noexcept
    : file_(std::move(other.file_)),
      place_(std::move(other.place_)),
      temporary_(std::move(other.temporary_)),
      name_(std::move(other.name_)) {
    other.temporary_.clear();
}

BulletinFile::~BulletinFile() {
    if (!temporary_.empty()) ::unlinkat(place_.directory.get(), temporary_.c_str(), 0);
}

bool BulletinFile::place_is_what_the_name_reaches() const {
    ResolvedName now;
    if (resolve_name(name_, LastLink::Follow, now) != 0 || now.leaf_is_process_link) return false;
    struct stat then_directory {};
    struct stat now_directory {};
    return now.leaf == place_.leaf && ::fstat(place_.directory.get(), &then_directory) == 0 &&
           ::fstat(now.directory.get(), &now_directory) == 0 &&
           same_file(then_directory, now_directory);
}

DosResult<> BulletinFile::put_in_place() {
    if (temporary_.empty()) return {};
    if (!place_is_what_the_name_reaches()) return Unexpected{kAccessDenied};
    if (::renameat(place_.directory.get(), temporary_.c_str(), place_.directory.get(),
                   place_.leaf.c_str()) != 0)
        return Unexpected{dos_error_from_errno(errno, FileOperation::Write)};
    temporary_.clear();
    return {};
}

}  // namespace bbs::zembran
