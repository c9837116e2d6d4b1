#include "display/terminal/door/drop_file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "common/file_descriptor.h"
#include "common/protected_path.h"
#include "common/quoted_value.h"
#include "display/display_settings.h"

namespace display::terminal::door {
namespace {

bbs::Unexpected<bbs::ErrorMessage> refused(const std::string& path, const std::string& what) {
    return refused_setting(kDropFileVariable, bbs::quoted_value(path) + " " + what);
}

bbs::Unexpected<bbs::ErrorMessage> unreadable(const std::string& path) {
    return refused_setting(kDropFileVariable, "cannot read " + bbs::quoted_value(path) + " (" +
                                                  std::strerror(errno) + ")");
}

// The whole file, or the reason it is no drop file the BBS wrote.
bbs::MessageResult<std::string> read_contents(const std::string& path) {
    // Without waiting: a FIFO planted in the drop file's place would hold the open for ever.
    bbs::FileDescriptor file(
        bbs::open_protected(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.is_open()) return unreadable(path);
    struct stat status {};
    if (fstat(file.get(), &status) != 0) return unreadable(path);
    if (!S_ISREG(status.st_mode)) return refused(path, "is not a regular file");
    std::string contents;
    std::array<char, 16 * 1024> buffer{};
    while (contents.size() <= kMaxDropFileBytes) {
        const ssize_t got = read(file.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return unreadable(path);
        if (got == 0) return contents;
        contents.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return refused(path, "is larger than " + std::to_string(kMaxDropFileBytes / 1024) +
                             " KiB, which no drop file is");
}

}  // namespace

bbs::MessageResult<DropFile> read_drop_file(const std::string& path) {
    BBS_TRY_LET(contents, read_contents(path));
    return parse_drop_file(path, contents);
}

}  // namespace display::terminal::door
