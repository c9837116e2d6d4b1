#pragma once
// A program run in the background with arguments, its output going to a file, for the servers a
// test puts between the program it tests and itself (socat). The destructor ends it by SIGTERM.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace test_support {

class SpawnedProgram {
  public:
    // `arguments` includes the program's name, looked up in PATH; the environment's variables are
    // changed as given (an empty value unsets one). Standard input is /dev/null; standard output
    // and error go to `log_path`.
    SpawnedProgram(const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& environment,
                   const std::string& log_path);
    ~SpawnedProgram();
    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;

  private:
    pid_t pid_ = -1;
};

}  // namespace test_support
