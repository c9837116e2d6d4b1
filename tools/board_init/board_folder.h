#pragma once
// A new board's folder made on the disk. The folder is a sysop's path and is reached as every file
// of the programs is (common/protected_path.h): a link that another user planted in a shared
// sticky directory on the way is refused. The folder is made when it is not there (its parent
// must be); each file is created new, never over anything of the same name, a link there
// included; and when anything is there already, or a file cannot be made, nothing is left made.

#include <string>
#include <string_view>

#include "common/result.h"

namespace board_init {

struct MadeBoard {
    std::string folder;  // its absolute path, as the control files name it
};

// Makes the board's folder `folder` with its files (board_files.h), the after-call script calling
// the programs in `programs`. Or one line that says why nothing was made.
bbs::MessageResult<MadeBoard> make_board(std::string_view folder, std::string_view programs);

}  // namespace board_init
