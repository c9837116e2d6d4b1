#include "tools/page_folder/page_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/file_descriptor.h"
#include "common/protected_path.h"
#include "common/quoted_value.h"

namespace page_folder {
namespace {

using bbs::error_message;
using bbs::FileDescriptor;
using bbs::MessageResult;

constexpr std::string_view kBuildMark = ".page-";
constexpr std::string_view kLinkMark = ".link-";
constexpr std::string_view kOldMark = ".old-";
constexpr std::size_t kSuffixLength = 12;
constexpr int kNameTries = 16;
// The old builder's hidden names end in .new.PID.
constexpr std::string_view kOldHiddenMark = ".new.";

std::string failed(std::string_view what, std::string_view name, int error) {
    return what.empty()
               ? std::string(std::strerror(error))
               : std::string(what) + " " + bbs::quoted_value(name) + ": " + std::strerror(error);
}

// Letters and digits from the system's random source: a name nobody can guess ahead.
std::string random_suffix() {
    constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, kSuffixLength> noise{};
    std::size_t got = 0;
    while (got < noise.size()) {
        const ssize_t n = getrandom(noise.data() + got, noise.size() - got, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    std::string suffix;
    for (const unsigned char byte : noise)
        suffix += kAlphabet[byte % kAlphabet.size()];
    return suffix;
}

// "." LEAF MARK, the start of the hidden names that belong to a page.
std::string hidden_start(std::string_view leaf, std::string_view mark) {
    std::string start(1, '.');
    start.append(leaf).append(mark);
    return start;
}

std::string hidden_name(std::string_view leaf, std::string_view mark) {
    return hidden_start(leaf, mark).append(random_suffix());
}

struct DirectoryCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

// The names in an open directory, "." and ".." left out; the descriptor stays the caller's.
MessageResult<std::vector<std::string>> entries(int directory_fd, std::string_view shown_name) {
    const int own = dup(directory_fd);
    if (own < 0) return error_message(failed("cannot read", shown_name, errno));
    Directory dir(fdopendir(own));
    if (!dir) {
        const int error = errno;
        close(own);
        return error_message(failed("cannot read", shown_name, error));
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

mode_t current_umask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

MessageResult<> copy_file(int from_dir, int to_dir, const std::string& name) {
    FileDescriptor in(openat(from_dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!in.is_open()) return error_message(failed("cannot read", name, errno));
    FileDescriptor out(
        openat(to_dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out.is_open()) return error_message(failed("cannot create", name, errno));
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = read(in.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return error_message(failed("cannot read", name, errno));
        if (got == 0) break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                write(out.get(), buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) return error_message(failed("cannot write", name, errno));
            done += put;
        }
    }
    if (fsync(out.get()) != 0) return error_message(failed("cannot write", name, errno));
    if (!out.close().ok()) return error_message(failed("cannot write", name, errno));
    return {};
}

// A new build folder beside the page, private until it is whole.
struct Build {
    int parent = -1;
    std::string name;
    FileDescriptor folder;
    std::string link;  // the new link's hidden name, once made
    bool switched = false;

    ~Build();
};

void remove_folder_files(int parent, const std::string& name,
                         bool (*removable)(const std::string&, const void*), const void* context) {
    FileDescriptor folder(
        openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.is_open()) return;
    const auto names = entries(folder.get(), name);
    if (!names.ok()) return;
    for (const std::string& entry : *names) {
        struct stat status {};
        if (fstatat(folder.get(), entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(status.st_mode) || !removable(entry, context)) continue;
        unlinkat(folder.get(), entry.c_str(), 0);
    }
}

bool any_name(const std::string&, const void*) {
    return true;
}

// A build folder holds only the files this tool made in it.
void remove_build(int parent, const std::string& name) {
    remove_folder_files(parent, name, any_name, nullptr);
    unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

Build::~Build() {
    if (switched) return;
    if (!link.empty()) unlinkat(parent, link.c_str(), 0);
    if (!name.empty()) remove_build(parent, name);
}

MessageResult<> make_build(int parent, std::string_view leaf, Build& build) {
    build.parent = parent;
    for (int tries = 0; tries < kNameTries; ++tries) {
        std::string name = hidden_name(leaf, kBuildMark);
        if (mkdirat(parent, name.c_str(), 0700) == 0) {
            build.name = std::move(name);
            build.folder = FileDescriptor(openat(parent, build.name.c_str(),
                                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!build.folder.is_open())
                return error_message(failed("cannot open", build.name, errno));
            // The folder opened must be the one just made, not one put in its place meanwhile.
            struct stat status {};
            if (fstat(build.folder.get(), &status) != 0 || status.st_uid != geteuid() ||
                (status.st_mode & 0777) != 0700)
                return error_message("the new page's folder " + bbs::quoted_value(build.name) +
                                     " was replaced while it was made");
            return {};
        }
        if (errno != EEXIST) return error_message(failed("cannot make", name, errno));
    }
    return error_message("cannot find a free name for the new page's folder");
}

MessageResult<> make_link(Build& build, std::string_view leaf) {
    for (int tries = 0; tries < kNameTries; ++tries) {
        std::string name = hidden_name(leaf, kLinkMark);
        if (symlinkat(build.name.c_str(), build.parent, name.c_str()) == 0) {
            build.link = std::move(name);
            return {};
        }
        if (errno != EEXIST) return error_message(failed("cannot make", name, errno));
    }
    return error_message("cannot find a free name for the page's new link");
}

// What stands at the page's name before the switch.
enum class Place { Missing, OwnLink, Folder };

struct PageName {
    bbs::ResolvedName resolved;
    Place place = Place::Missing;
    std::string old_build;  // the folder the page's own link names
    struct stat old_status {};
};

MessageResult<PageName> find_page(std::string_view page) {
    PageName found;
    if (const int error = bbs::resolve_name(page, bbs::LastLink::Keep, found.resolved); error != 0)
        return error_message(failed("cannot reach the page's folder", page, error));
    if (found.resolved.leaf_is_process_link)
        return error_message(bbs::quoted_value(page) + " is no folder");
    const int parent = found.resolved.directory.get();
    const char* leaf = found.resolved.leaf.c_str();
    if (fstatat(parent, leaf, &found.old_status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return error_message(failed("cannot look at", page, errno));
        found.place = Place::Missing;
        return found;
    }
    if (S_ISDIR(found.old_status.st_mode)) {
        found.place = Place::Folder;
        return found;
    }
    if (!S_ISLNK(found.old_status.st_mode))
        return error_message(bbs::quoted_value(page) + " is no folder");
    std::array<char, 4096> target{};
    const ssize_t length = readlinkat(parent, leaf, target.data(), target.size() - 1);
    if (length < 0) return error_message(failed("cannot read the link", page, errno));
    const std::string_view named(target.data(), static_cast<std::size_t>(length));
    // Only a link to one of the page's own builds is switched: a link anyone else put there, or
    // that points anywhere else, could send this run to replace a folder that is no page.
    if (!is_build_name(found.resolved.leaf, named)) {
        return error_message(bbs::quoted_value(page) +
                             " is a link that no build of the page made; give the folder it names");
    }
    found.place = Place::OwnLink;
    found.old_build = std::string(named);
    if (fstatat(parent, found.old_build.c_str(), &found.old_status, AT_SYMLINK_NOFOLLOW) != 0)
        found.old_status = {};
    return found;
}

// Builds of the same page take turns, but a lock someone else holds for long (whoever may read
// the folder may lock it) delays a build only so long: two builds at once cost no more than a
// folder left behind.
void take_turn(int folder) {
    constexpr int kTries = 100;
    for (int tries = 0; tries < kTries; ++tries) {
        if (flock(folder, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
        usleep(100'000);
    }
}

// The new folder gets the old one's permission bits and group where there was one, so that a web
// server's group keeps reading it; otherwise those of a new folder.
void take_old_permissions(const Build& build, const PageName& page) {
    const bool had_folder = page.place != Place::Missing && S_ISDIR(page.old_status.st_mode);
    const mode_t mode = had_folder ? (page.old_status.st_mode & 02777) : (0777 & ~current_umask());
    if (had_folder &&
        fchown(build.folder.get(), static_cast<uid_t>(-1), page.old_status.st_gid) != 0) {
        // A group this user is no member of stays the user's own.
    }
    fchmod(build.folder.get(), mode);
}

struct OldFolderNames {
    const std::set<std::string>* page_files;
};

// The files of the page in a folder of the old kind: the page's own names and the old builder's
// hidden leftovers.
bool is_old_page_file(const std::string& name, const void* context) {
    const auto& names = *static_cast<const OldFolderNames*>(context)->page_files;
    if (names.count(name) > 0) return true;
    const std::size_t mark = name.rfind(kOldHiddenMark);
    if (name.size() > 1 && name[0] == '.' && mark != std::string::npos && mark > 1) {
        const std::string_view digits = std::string_view(name).substr(mark + kOldHiddenMark.size());
        const std::string base = name.substr(1, mark - 1);
        return !digits.empty() && std::all_of(digits.begin(), digits.end(), ::isdigit) &&
               names.count(base) > 0;
    }
    return false;
}

// Switches a page folder of the old kind to the new build: the two names swap in one step where
// the file system can, else the old folder moves aside first. Its page files go; a folder that
// held other files too is kept under a hidden name, and said.
MessageResult<> switch_from_folder(Build& build, const std::string& leaf,
                                   const std::set<std::string>& page_files, std::string& notes) {
    const int parent = build.parent;
    std::string old_name = build.link;
    if (renameat2(parent, build.link.c_str(), parent, leaf.c_str(), RENAME_EXCHANGE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return error_message(failed("cannot switch", leaf, errno));
        old_name = hidden_name(leaf, kOldMark);
        if (renameat(parent, leaf.c_str(), parent, old_name.c_str()) != 0)
            return error_message(failed("cannot move aside", leaf, errno));
        if (renameat(parent, build.link.c_str(), parent, leaf.c_str()) != 0) {
            const int error = errno;
            renameat(parent, old_name.c_str(), parent, leaf.c_str());
            return error_message(failed("cannot switch", leaf, error));
        }
    }
    build.switched = true;
    const OldFolderNames names{&page_files};
    remove_folder_files(parent, old_name, is_old_page_file, &names);
    if (unlinkat(parent, old_name.c_str(), AT_REMOVEDIR) == 0) return {};
    std::string kept = old_name;
    if (old_name == build.link) {
        kept = hidden_name(leaf, kOldMark);
        if (renameat(parent, old_name.c_str(), parent, kept.c_str()) != 0) kept = old_name;
    }
    notes += "the old page folder held other files too; they are kept in " +
             bbs::quoted_value(kept) + " beside it\n";
    return {};
}

}  // namespace

bool is_build_name(std::string_view leaf, std::string_view name) {
    const std::string start = hidden_start(leaf, kBuildMark);
    if (name.size() != start.size() + kSuffixLength || name.substr(0, start.size()) != start)
        return false;
    const std::string_view suffix = name.substr(start.size());
    return std::all_of(suffix.begin(), suffix.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

MessageResult<> publish(std::string_view page, std::string_view staged, std::string& notes) {
    const std::string staged_name(staged);
    FileDescriptor staged_folder(open(staged_name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!staged_folder.is_open()) return error_message(failed("cannot open", staged, errno));

    // Builds of the same page, by two after-call scripts at once, take turns; the page is looked
    // at again once this one's turn has come, as the other may have switched it.
    BBS_TRY_LET(before, find_page(page));
    FileDescriptor lock(
        openat(before.resolved.directory.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!lock.is_open()) return error_message(failed("cannot open the folder of", page, errno));
    take_turn(lock.get());
    BBS_TRY_LET(found, find_page(page));
    const int parent = found.resolved.directory.get();
    const std::string leaf(found.resolved.leaf.view());

    Build build;
    BBS_TRY(make_build(parent, leaf, build));
    BBS_TRY_LET(names, entries(staged_folder.get(), staged));
    std::set<std::string> page_files;
    for (const std::string& name : names) {
        struct stat status {};
        if (name[0] == '.' ||
            fstatat(staged_folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode))
            continue;
        BBS_TRY(copy_file(staged_folder.get(), build.folder.get(), name));
        page_files.insert(name);
    }
    take_old_permissions(build, found);
    if (fsync(build.folder.get()) != 0)
        return error_message(failed("cannot write", build.name, errno));
    BBS_TRY(make_link(build, leaf));

    if (found.place == Place::Folder) {
        BBS_TRY(switch_from_folder(build, leaf, page_files, notes));
    } else {
        if (renameat(parent, build.link.c_str(), parent, leaf.c_str()) != 0)
            return error_message(failed("cannot switch", page, errno));
        build.switched = true;
        if (found.place == Place::OwnLink) remove_build(parent, found.old_build);
    }
    fsync(lock.get());
    return {};
}

}  // namespace page_folder
