#include "unprivileged_user.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>

#include "support/at_moment.h"

namespace test_support {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

// Copies of the programs, in one directory for the whole test binary, removed at its end.
class ProgramCopies {
  public:
    ProgramCopies() {
        std::string pattern = (fs::temp_directory_path() / "bbs-test-programs-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        directory_ = pattern;
        fs::permissions(directory_, fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
    }
    ~ProgramCopies() {
        std::error_code ignored;
        fs::remove_all(directory_, ignored);
    }

    // Tests run programs from several threads at once.
    std::string copy_of(const std::string& program) {
        const std::lock_guard hold(lock_);
        auto found = copies_.find(program);
        if (found != copies_.end()) return found->second;
        const fs::path copy = directory_ / fs::path(program).filename();
        fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
        fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        return copies_.emplace(program, copy.string()).first->second;
    }

  private:
    std::mutex lock_;
    fs::path directory_;
    std::map<std::string, std::string> copies_;
};

ProgramCopies& program_copies() {
    static ProgramCopies copies;
    return copies;
}

// An ordinary user may be shut out of the whole file system, as in a chroot whose root only root
// may enter.
bool ordinary_user_can_run_programs() {
    static const bool can = [] {
        const std::string probe = std::string(kAsNobody) + at_moment("2000-01-01 00:00:00") +
                                  shell_quoted(program_copies().copy_of("/bin/true")) +
                                  " </dev/null >/dev/null 2>&1";
        return std::system(probe.c_str()) == 0;
    }();
    return can;
}

}  // namespace

std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string runnable_by_ordinary_user(const std::string& program) {
    return ::geteuid() == 0 ? program_copies().copy_of(program) : program;
}

std::optional<OrdinaryUserRun> ordinary_user_run(const std::string& program) {
    if (::geteuid() != 0) return OrdinaryUserRun{"", program};
    if (!ordinary_user_can_run_programs()) return std::nullopt;
    return OrdinaryUserRun{kAsNobody, program_copies().copy_of(program)};
}

}  // namespace test_support
