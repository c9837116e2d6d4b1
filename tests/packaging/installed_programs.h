#pragma once
// Runs programs as a sysop would once they are installed: shell commands with their output
// caught, and one run of each installed program on a tiny board of its own.

#include <filesystem>
#include <string>

#include "support/at_moment.h"
#include "support/shell_command.h"

namespace packaging::testing {

using CommandRun = test_support::ShellRun;

inline CommandRun run_command(const std::string& command) {
    return test_support::run_shell(command);
}

// The shell words that run a command with its clock at `date`, in a sanitized build too: the
// sanitizer runtime must accept libfaketime preloaded ahead of it.
inline std::string faketime(const std::string& date) {
    return "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" " +
           test_support::at_moment(date);
}

// What one run of each installed program in bin_dir left behind, in a fresh directory under dir:
// zemfeed reports a caller into the mailer's log, zembran writes the bulletin with that caller,
// quillmoor-bulletin-copies its copies for ASCII and UTF-8 callers,
// and advert runs to its end on the headless display. Each check gives an empty string when the
// program did its job, or what went wrong.
std::string check_zemfeed_and_zembran(const std::filesystem::path& bin_dir,
                                      const std::filesystem::path& dir);
std::string check_advert(const std::filesystem::path& bin_dir, const std::filesystem::path& dir);

// The board's web page made by the installed page builder from `bulletin`, which must list
// `caller`, in a fresh directory under dir, with a recording of the advert with the board's own
// phone number: every file of the page there and readable by the web server, the caller on the
// page and the number in the recording; a number the advert refuses makes no page.
std::string check_web_page(const std::filesystem::path& bin_dir, const std::filesystem::path& dir,
                           const std::filesystem::path& bulletin, const std::string& caller);

// The advert asked for the window on a system without a desktop: its exit code and its message.
CommandRun run_window_without_desktop(const std::filesystem::path& bin_dir);

}  // namespace packaging::testing
