#include "support/fault_injection.h"

#include "support/unprivileged_user.h"

namespace test_support {

namespace {

std::string preloaded_shim() {
    return "env LD_PRELOAD=" + shell_quoted(IO_FAULT_SHIM_PATH) + " ";
}

}  // namespace

std::string failing_read(const std::string& path, int read_number) {
    return preloaded_shim() + "BBS_FAIL_READ_PATH=" + shell_quoted(path) +
           " BBS_FAIL_READ_NUMBER=" + std::to_string(read_number) + " ";
}

std::string without_leak_checks() {
    return "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";
}

// Needs no shim: this prefix names a program that takes the limit and the rest of the command as
// its arguments.
std::string file_size_limit(std::size_t bytes) {
    return shell_quoted(FILE_SIZE_LIMIT_PATH) + " " + std::to_string(bytes) + " ";
}

std::string console_tap(const std::string& tap_file) {
    return preloaded_shim() + "BBS_TAP_CONSOLE=" + shell_quoted(tap_file) + " ";
}

std::string no_file_locks() {
    return preloaded_shim() + "BBS_NO_LOCKS=1 ";
}

std::string slow_first_read(const std::string& path, int milliseconds,
                            const std::string& mark_file) {
    return preloaded_shim() + "BBS_SLOW_READ_PATH=" + shell_quoted(path) +
           " BBS_SLOW_READ_MS=" + std::to_string(milliseconds) +
           " BBS_SLOW_READ_MARK=" + shell_quoted(mark_file) + " ";
}

}  // namespace test_support
