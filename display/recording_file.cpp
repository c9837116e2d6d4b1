#include "display/recording_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/protected_path.h"
#include "common/quoted_value.h"

namespace display {

bbs::MessageResult<int> open_recording(const std::filesystem::path& path) {
    const std::string name = bbs::quoted_value(path.string());
    // Without waiting: a FIFO put at the name since the settings were checked fails at once.
    const int fd = bbs::open_protected(path.native(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK);
    if (fd < 0)
        return bbs::error_message("cannot create " + name + " (" + std::strerror(errno) + ")");
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return bbs::error_message(name + " is not a regular file");
    }
    // The writes of the recording wait for the disk as writes do.
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace display
