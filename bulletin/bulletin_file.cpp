#include "bulletin/bulletin_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <optional>

#include "common/file_path.h"

namespace bbs::zembran {

namespace {

// As many links as the system follows itself before it gives up.
constexpr int kMaxLinks = 40;

std::string directory_of(const std::string& name) {
    const auto slash = name.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return name.substr(0, slash);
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
        if (next.front() != '/') next = directory_of(followed) + "/" + next;
        followed = std::move(next);
    }
    return name;
}

// A name beside the bulletin that no other file has, made for one attempt: several nodes may
// write the bulletin at once.
std::string temporary_name(const std::string& target, unsigned attempt) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    auto seed = static_cast<unsigned long long>(
                    std::chrono::steady_clock::now().time_since_epoch().count()) ^
                (static_cast<unsigned long long>(::getpid()) << 32) ^ attempt;
    std::string suffix;
    for (int i = 0; i < 8; ++i) {
        suffix += kDigits[seed % 36];
        seed /= 36;
    }
    return directory_of(target) + "/." + base_name_of(target) + "." + suffix;
}

// Creates the temporary file: with the old bulletin's owner and permission bits when there is
// one, with those a newly created bulletin gets otherwise. Nothing when that cannot be done.
std::optional<std::pair<FileDescriptor, std::string>> create_temporary(
    const std::string& target, const std::optional<struct stat>& old) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporary_name(target, attempt);
        FileDescriptor file(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file.is_open()) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        if (old) {
            // The owner first: a change of owner clears the set-user and set-group bits.
            (void)::fchown(file.get(), old->st_uid, old->st_gid);
            if (::fchmod(file.get(), old->st_mode & 07777) != 0) {
                ::unlink(name.c_str());
                return std::nullopt;
            }
        }
        return std::pair{std::move(file), std::move(name)};
    }
    return std::nullopt;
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
