#pragma once
// The files of a new board's folder, as the sysop gets them from quillmoor-board-init: the two
// control files, with CR LF line ends and paths that fit together (zemfeed appends to the log that
// zembran reads), an empty dupe.dat, and the after-call script with the folder and the programs
// filled in, which reads the bulletin that zembran.ctl writes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace board_init {

struct BoardFile {
    std::string name;  // in the board's folder
    std::string bytes;
    bool executable = false;
};

// The names the control files give, in the board's folder.
inline constexpr std::string_view kMailerLog = "mailer.log";
inline constexpr std::string_view kLastCallerFile = "lastcall.bbs";
inline constexpr std::string_view kBulletin = "bulletin.ans";
inline constexpr std::string_view kAfterCallScript = "after-call.sh";

// Why `folder` (an absolute path) cannot be a board's folder, or nothing: a control file holds a
// path of at most 79 characters on a line of its own, so no path in it may be longer, nor hold a
// CR, an LF or the byte 26 that ends a DOS text file.
std::optional<std::string> unfit_folder(std::string_view folder);

// The files, for the board's folder `folder`, with the programs in `programs` (a directory ending
// in a slash, or empty when the script is to find them on the PATH).
std::vector<BoardFile> board_files(std::string_view folder, std::string_view programs);

// The text in single quotes for the shell.
std::string shell_quoted(std::string_view text);

}  // namespace board_init
