#pragma once
// The copies of a bulletin for other callers written beside it, NAME.asc and NAME.utf8.ans, each
// replaced whole as zembran replaces the bulletin (bulletin/bulletin_file.h): a caller on another
// node reads the old copy or the new one, never a part, a copy keeps its permission bits and
// owner, and every name on the way is followed only as the protection of shared directories lets
// it (common/protected_path.h).

#include <string_view>

#include "common/result.h"

namespace bulletin_copies {

// Writes the copies of the bulletin `bulletin_name` of the current directory there. Nothing, or
// one line that says what failed, naming the file.
bbs::MessageResult<> write_copies(std::string_view bulletin_name);

}  // namespace bulletin_copies
