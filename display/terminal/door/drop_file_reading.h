#pragma once
// Reads the drop file that ADVERT_DROPFILE names: outside input, opened under the link rule of
// every file the programs open (common/protected_path.h), only a regular file, at most
// kMaxDropFileBytes read.

#include <string>

#include "common/result.h"
#include "display/terminal/door/drop_file.h"

namespace display::terminal::door {

bbs::MessageResult<DropFile> read_drop_file(const std::string& path);

}  // namespace display::terminal::door
