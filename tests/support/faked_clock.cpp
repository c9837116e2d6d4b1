// faked_clock MOMENT PROGRAM [ARGUMENT...]: runs the program with its clock set to MOMENT
// ("YYYY-MM-DD hh:mm:ss", UTC unless TZ says otherwise) at its start, running on from there, by
// preloading libfaketime into it behind any library preloaded already.
//
// libfaketime keeps a semaphore and shared memory named after the process id of the first
// process it runs in, made exclusively, and removes them when that process exits; a process killed
// leaves them behind, and a later one given the same id cannot start. faketime's own wrapper does
// the same for itself. This tool becomes the program, so the names are the tool's own process id:
// whatever bears them now was left by a process that is gone, and is removed first. Where it
// cannot be (another user's, when the tool runs as an ordinary user), the program runs in a child
// with another id instead, and the tool waits for it and ends as it ended.

#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// The loader puts the system's library folder for $LIB (lib/x86_64-linux-gnu on amd64, say).
constexpr const char* kLibfaketime = "/usr/$LIB/faketime/libfaketime.so.1";

bool is_moment(const char* text) {
    std::tm parts{};
    const char* end = ::strptime(text, "%Y-%m-%d %H:%M:%S", &parts);
    return end != nullptr && *end == '\0';
}

// Removes what a gone process with this process's id left behind; false when some of it stays.
bool clear_left_shared_state() {
    const std::string id = std::to_string(::getpid());
    const bool semaphore_gone =
        ::sem_unlink(("/faketime_sem_" + id).c_str()) == 0 || errno == ENOENT;
    const bool memory_gone = ::shm_unlink(("/faketime_shm_" + id).c_str()) == 0 || errno == ENOENT;
    return semaphore_gone && memory_gone;
}

// Waits for the child and ends as it ended.
[[noreturn]] void end_as(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) std::exit(127);
    }
    if (WIFSIGNALED(status)) {
        std::signal(WTERMSIG(status), SIG_DFL);
        ::raise(WTERMSIG(status));
    }
    std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || !is_moment(argv[1])) {
        std::fprintf(stderr, "usage: faked_clock 'YYYY-MM-DD hh:mm:ss' PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const char* preloaded = std::getenv("LD_PRELOAD");
    std::string preload =
        preloaded != nullptr && *preloaded != '\0' ? preloaded + std::string(":") : "";
    preload += kLibfaketime;
    const std::string moment = std::string("@") + argv[1];
    if (::setenv("LD_PRELOAD", preload.c_str(), 1) != 0 ||
        ::setenv("FAKETIME", moment.c_str(), 1) != 0 || ::unsetenv("FAKETIME_SHARED") != 0) {
        std::perror("setenv");
        return 2;
    }
    // A few tries at most: each child has a new id.
    for (int tries = 0; !clear_left_shared_state(); ++tries) {
        if (tries == 8) {
            std::fprintf(stderr, "faked_clock: cannot remove libfaketime's state left behind\n");
            return 2;
        }
        const pid_t child = ::fork();
        if (child < 0) {
            std::perror("fork");
            return 2;
        }
        if (child > 0) end_as(child);
    }
    ::execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    return 127;
}
