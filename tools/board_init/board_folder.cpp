#include "tools/board_init/board_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "common/file_descriptor.h"
#include "common/protected_path.h"
#include "common/quoted_value.h"
#include "tools/board_init/board_files.h"

namespace board_init {
namespace {

using bbs::FileDescriptor;

std::string failed(std::string_view what, std::string_view path, int error_number) {
    return std::string(what) + " " + bbs::quoted_value(path) + " (" + std::strerror(error_number) +
           ")";
}

// The absolute path of an open directory, as the system names it.
std::string path_of(const FileDescriptor& directory) {
    std::array<char, 4096> path{};
    const std::string link = "/proc/self/fd/" + std::to_string(directory.get());
    const ssize_t length = ::readlink(link.c_str(), path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) == path.size()) return {};
    return {path.data(), static_cast<std::size_t>(length)};
}

std::string joined(const std::string& directory, const std::string& name) {
    std::string path = directory;
    if (path.back() != '/') path += '/';
    return path += name;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// What a run made, taken away again unless it is kept.
class Undo {
  public:
    Undo(const FileDescriptor& parent, std::string leaf)
        : parent_(parent), leaf_(std::move(leaf)) {}
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;
    ~Undo() {
        if (kept_) return;
        for (const std::string& name : files_)
            ::unlinkat(board_, name.c_str(), 0);
        if (made_folder_) ::unlinkat(parent_.get(), leaf_.c_str(), AT_REMOVEDIR);
    }
    void made_folder() { made_folder_ = true; }
    void made_file(int board, std::string name) {
        board_ = board;
        files_.push_back(std::move(name));
    }
    void keep() { kept_ = true; }

  private:
    const FileDescriptor& parent_;
    std::string leaf_;
    int board_ = -1;
    std::vector<std::string> files_;
    bool made_folder_ = false;
    bool kept_ = false;
};

FileDescriptor open_folder(const FileDescriptor& parent, const std::string& leaf) {
    return FileDescriptor(
        ::openat(parent.get(), leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace

bbs::MessageResult<MadeBoard> make_board(std::string_view folder, std::string_view programs) {
    std::string name(folder);
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    bbs::ResolvedName place;
    if (const int error = bbs::resolve_name(name, bbs::LastLink::Follow, place); error != 0)
        return bbs::error_message(failed("cannot reach the folder", name, error));
    if (place.leaf_is_process_link)
        return bbs::error_message("the folder " + bbs::quoted_value(name) + " is no folder");

    // The path the control files give: the folder's own when it is there, its parent's and its
    // name when it is to be made.
    const std::string leaf(place.leaf.view());
    FileDescriptor board = open_folder(place.directory, leaf);
    const bool there = board.is_open();
    if (!there && errno != ENOENT)
        return bbs::error_message(failed("cannot open the folder", name, errno));
    const std::string absolute = there ? path_of(board) : joined(path_of(place.directory), leaf);
    if (absolute.empty() || absolute.front() != '/')
        return bbs::error_message("cannot tell the folder " + bbs::quoted_value(name) +
                                  "'s absolute path");
    if (const auto unfit = unfit_folder(absolute)) return bbs::error_message(*unfit);

    const std::vector<BoardFile> files = board_files(absolute, programs);
    Undo undo(place.directory, leaf);
    if (!there) {
        if (::mkdirat(place.directory.get(), place.leaf.c_str(), 0755) != 0)
            return bbs::error_message(failed("cannot make the folder", absolute, errno));
        undo.made_folder();
        board = open_folder(place.directory, leaf);
        if (!board.is_open())
            return bbs::error_message(failed("cannot open the folder", absolute, errno));
    }
    std::string in_the_way;
    for (const BoardFile& file : files) {
        struct stat info {};
        if (::fstatat(board.get(), file.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 ||
            errno != ENOENT)
            in_the_way += (in_the_way.empty() ? "" : ", ") + file.name;
    }
    if (!in_the_way.empty())
        return bbs::error_message("the folder " + bbs::quoted_value(absolute) + " has " +
                                  in_the_way + " already: nothing is made, nothing is overwritten");

    for (const BoardFile& file : files) {
        const std::string path = joined(absolute, file.name);
        FileDescriptor made(::openat(board.get(), file.name.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                     file.executable ? 0755 : 0644));
        if (!made.is_open()) return bbs::error_message(failed("cannot make", path, errno));
        undo.made_file(board.get(), file.name);
        if (!write_all(made.get(), file.bytes))
            return bbs::error_message(failed("cannot write", path, errno));
        if (auto closed = made.close(); !closed)
            return bbs::error_message("cannot write " + bbs::quoted_value(path));
    }
    undo.keep();
    return MadeBoard{absolute};
}

}  // namespace board_init
