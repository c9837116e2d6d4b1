/*
 * Runs a program in the background for as long as the object lives, with empty input and with its
 * output and errors in one log file. The destructor asks it to end with SIGTERM and waits until it
 * has.
 */
#include "spawned_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "support/child_environment.h"

namespace test_support {

SpawnedProgram::SpawnedProgram(const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& environment,
                               const std::string& log_path) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // execvp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        change_environment(environment);
        const int null = open("/dev/null", O_RDONLY);
        const int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (null < 0 || log < 0) _exit(126);
        dup2(null, STDIN_FILENO);
        // Both outputs share one open file and so one position, which keeps them from overwriting
        // each other.
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
}

SpawnedProgram::~SpawnedProgram() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}

}  // namespace test_support
