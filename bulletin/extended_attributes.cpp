#include "bulletin/extended_attributes.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <string_view>

namespace bbs::zembran {

namespace {

// The system's list of attributes, each line a name pattern and what to do with such an
// attribute when a file is copied: "skip" names those never to copy, such as one only the kernel
// may write; the rest (the ACLs it names "permissions" among them, as the permissions are kept)
// are copied.
constexpr char kAttributeList[] = "/etc/xattr.conf";
// Room for the system's list, the names of a file's attributes and one value: what does not fit
// is not copied, as a copy that cannot be made whole is not made.
constexpr std::size_t kListRoom = 16 * 1024;
constexpr std::size_t kNamesRoom = 64 * 1024;
constexpr std::size_t kValueRoom = 64 * 1024;  // the largest value Linux keeps

std::string_view read_attribute_list(std::array<char, kListRoom>& room) {
    const int fd = ::open(kAttributeList, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    std::size_t length = 0;
    for (ssize_t got; length < room.size() &&
                      (got = ::read(fd, room.data() + length, room.size() - length)) > 0;)
        length += static_cast<std::size_t>(got);
    ::close(fd);
    return {room.data(), length};
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view next_word(std::string_view& line) {
    while (!line.empty() && is_blank(line.front()))
        line.remove_prefix(1);
    std::size_t end = 0;
    while (end < line.size() && !is_blank(line[end]))
        ++end;
    const std::string_view word = line.substr(0, end);
    line.remove_prefix(end);
    return word;
}

// Whether the list says to skip the attribute `name`: the first pattern that matches decides.
bool skipped(std::string_view list, const char* name) {
    while (!list.empty()) {
        const std::size_t end = std::min(list.find('\n'), list.size());
        std::string_view line = list.substr(0, end);
        list.remove_prefix(std::min(end + 1, list.size()));
        line = line.substr(0, std::min(line.find('#'), line.size()));
        const std::string_view pattern = next_word(line);
        const std::string_view action = next_word(line);
        if (pattern.empty() || pattern.size() >= 256) continue;
        char terminated[256];
        pattern.copy(terminated, pattern.size());
        terminated[pattern.size()] = '\0';
        if (::fnmatch(terminated, name, 0) == 0) return action == "skip";
    }
    return false;
}

}  // namespace

void copy_extended_attributes(int from_fd, int to_fd) {
    // Most bulletins carry none: then neither the list nor any value is read.
    std::array<char, kNamesRoom> names;
    const ssize_t names_length = ::flistxattr(from_fd, names.data(), names.size());
    if (names_length <= 0) return;
    std::array<char, kListRoom> list_room;
    const std::string_view list = read_attribute_list(list_room);
    std::array<char, kValueRoom> value;
    for (const char* name = names.data(); name < names.data() + names_length;
         name += std::string_view(name).size() + 1) {
        if (skipped(list, name)) continue;
        const ssize_t length = ::fgetxattr(from_fd, name, value.data(), value.size());
        if (length < 0) continue;
        // One that cannot be set (not allowed, or not kept by the file system) is left out.
        (void)::fsetxattr(to_fd, name, value.data(), static_cast<std::size_t>(length), 0);
    }
}

}  // namespace bbs::zembran
