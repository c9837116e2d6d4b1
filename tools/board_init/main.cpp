// Makes a board's folder that works at once (board_files.h, board_folder.h): the control files of
// zembran and zemfeed, an empty dupe.dat and the after-call script, which calls the programs
// installed beside this one.
//
// Usage: quillmoor-board-init DIR

#include <unistd.h>

#include <array>
#include <iostream>
#include <string>

#include "tools/board_init/board_files.h"
#include "tools/board_init/board_folder.h"

namespace {

constexpr char kProgram[] = "quillmoor-board-init";

// The directory of this program, ending in a slash, when zemfeed, zembran and the bulletin's
// copier are installed there; empty otherwise (a build tree), and the script finds them on the
// PATH.
std::string programs_beside_this_one() {
    std::array<char, 4096> path{};
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) == path.size()) return {};
    std::string directory(path.data(), static_cast<std::size_t>(length));
    directory.erase(directory.rfind('/') + 1);
    for (const char* program : {"zemfeed", "zembran", "quillmoor-bulletin-copies"}) {
        if (::access((directory + program).c_str(), X_OK) != 0) return {};
    }
    return directory;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::cerr << "usage: " << kProgram << " DIR\n";
        return 2;
    }
    const auto made = board_init::make_board(argv[1], programs_beside_this_one());
    if (!made) {
        std::cerr << kProgram << ": " << made.error().text << '\n';
        return 1;
    }
    const std::string& folder = made->folder;
    std::cout << "The board's folder " << folder << " is made:\n"
              << "  zembran.ctl    reads " << board_init::kMailerLog << ", writes "
              << board_init::kBulletin << "\n"
              << "  zemfeed.ctl    reads " << board_init::kLastCallerFile << ", appends to "
              << board_init::kMailerLog << "\n"
              << "  dupe.dat       the call reported last, empty\n"
              << "  " << board_init::kAfterCallScript
              << "  runs zemfeed, zembran and quillmoor-bulletin-copies there\n"
              << "Put the mailer's log and the BBS's last-caller file there under those names, or\n"
              << "edit the first lines of the control files (keeping their CR LF line ends) to\n"
              << "where they are, and run " << folder << "/" << board_init::kAfterCallScript
              << " after every call.\n";
    return 0;
}
