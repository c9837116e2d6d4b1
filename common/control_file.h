#pragma once
// The two-line control file that each file program reads from the current directory: one path a
// line, each read as at most 255 characters. Lines after the second are never read; a missing line
// gives an empty path.

#include <string_view>

#include "common/dos_error.h"
#include "common/short_string.h"

namespace bbs {

struct ControlFile {
    ShortString<255> line1;
    ShortString<255> line2;
};

DosResult<ControlFile> read_control_file(std::string_view name);

}  // namespace bbs
