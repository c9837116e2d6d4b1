// file_size_limit BYTES PROGRAM [ARGUMENT...]: runs the program with no file it writes allowed to
// grow past BYTES, as on a disk with that much room left: a write that crosses the limit stores
// what fits, and the next one fails (EFBIG). SIGXFSZ is ignored, so that the write fails instead
// of the signal ending the program. Only the soft limit is set, so that test tools preloaded into
// the program may lift it for files of their own.

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: file_size_limit BYTES PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const rlim_t bytes = std::strtoull(argv[1], nullptr, 10);
    const rlimit limit{bytes, RLIM_INFINITY};
    std::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        std::perror("setrlimit");
        return 2;
    }
    ::execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    return 127;
}
