#pragma once
// How a path read from a control file names a file: exactly as read, blanks included, but only its
// first 79 characters count. An empty path names the standard input (when reading) or the standard
// output (when creating or appending).

#include <cstddef>
#include <string_view>

#include "common/name_text.h"

namespace bbs {

inline constexpr std::size_t kFileNameLength = 79;

using FileName = NameText<kFileNameLength>;

// The name handed to the operating system, or an empty string for the standard stream.
FileName file_name_of(std::string_view path);

// The directory part of a file name: up to its last slash ("/" for a file in the root), or an
// empty string for a name without one, which names a file in the current directory.
FileName parent_directory(std::string_view name);

}  // namespace bbs
