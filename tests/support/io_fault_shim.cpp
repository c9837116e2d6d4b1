// Preloaded (LD_PRELOAD) into a program under test, to stand in for faults that real files give
// rarely or not on demand:
// - BBS_FAIL_READ_PATH and BBS_FAIL_READ_NUMBER: that read (counted from 1) of the file at that
//   path fails with EIO, as a bad sector would make it fail;
// - BBS_TAP_CONSOLE: every write to the standard output is also appended to the file named,
//   whether or not the write itself succeeds, so that a test sees what the program tried to tell a
//   console that takes nothing (/dev/full). A limit on the size of files (file_size_limit) is not
//   for the copy: it is lifted around each write to it;
// - BBS_NO_LOCKS: every flock fails with ENOLCK, as on a file system without locks;
// - BBS_SLOW_READ_PATH, BBS_SLOW_READ_MS and BBS_SLOW_READ_MARK: the first read of the file at that
//   path creates the mark file, then waits that many milliseconds before it reads, as a run that
//   the system holds up (a busy machine, a swapped-out page) is delayed between two of its steps.
// Every other call goes to the system unchanged.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

using ReadCall = ssize_t (*)(int, void*, size_t);
using WriteCall = ssize_t (*)(int, const void*, size_t);

template <class Call>
Call system_call(const char* name) {
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

bool is_file(int fd, const char* path) {
    struct stat open_file {};
    struct stat named_file {};
    return ::fstat(fd, &open_file) == 0 && ::stat(path, &named_file) == 0 &&
           open_file.st_dev == named_file.st_dev && open_file.st_ino == named_file.st_ino;
}

long reads_of_the_file = 0;

void append_to_tap(const char* tap, const void* data, size_t size, WriteCall system_write) {
    rlimit limit{};
    const bool limited = ::getrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (limited) {
        const rlimit lifted{limit.rlim_max, limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lifted);
    }
    const int tap_fd = ::open(tap, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (tap_fd >= 0) {
        (void)system_write(tap_fd, data, size);
        ::close(tap_fd);
    }
    if (limited) ::setrlimit(RLIMIT_FSIZE, &limit);
}

bool slow_read_done = false;

// Marks that the run has come this far, then holds it up.
void hold_up(const char* mark, long milliseconds) {
    const int mark_fd = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (mark_fd >= 0) ::close(mark_fd);
    timespec wait{milliseconds / 1000, milliseconds % 1000 * 1000000};
    while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
    static const ReadCall system_read = system_call<ReadCall>("read");
    const char* slow_path = std::getenv("BBS_SLOW_READ_PATH");
    const char* slow_ms = std::getenv("BBS_SLOW_READ_MS");
    const char* slow_mark = std::getenv("BBS_SLOW_READ_MARK");
    if (!slow_read_done && slow_path != nullptr && slow_ms != nullptr && slow_mark != nullptr &&
        is_file(fd, slow_path)) {
        slow_read_done = true;
        const int saved = errno;
        hold_up(slow_mark, std::atol(slow_ms));
        errno = saved;
    }
    const char* path = std::getenv("BBS_FAIL_READ_PATH");
    const char* number = std::getenv("BBS_FAIL_READ_NUMBER");
    if (path != nullptr && number != nullptr && is_file(fd, path) &&
        ++reads_of_the_file == std::atol(number)) {
        errno = EIO;
        return -1;
    }
    return system_read(fd, buffer, size);
}

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    static const WriteCall system_write = system_call<WriteCall>("write");
    const char* tap = std::getenv("BBS_TAP_CONSOLE");
    if (fd == STDOUT_FILENO && tap != nullptr) append_to_tap(tap, data, size, system_write);
    return system_write(fd, data, size);
}

extern "C" int flock(int fd, int operation) {
    using FlockCall = int (*)(int, int);
    static const FlockCall system_flock = system_call<FlockCall>("flock");
    if (std::getenv("BBS_NO_LOCKS") != nullptr) {
        errno = ENOLCK;
        return -1;
    }
    return system_flock(fd, operation);
}
