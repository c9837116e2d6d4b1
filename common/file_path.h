#pragma once
// How a path read from a control file names a file: exactly as read, blanks included, but only its
// first 79 characters count. An empty path names the standard input (when reading) or the standard
// output (when creating or appending).

#include <cstddef>
#include <string>
#include <string_view>

namespace bbs {

inline constexpr std::size_t kFileNameLength = 79;

// The name handed to the operating system, or an empty string for the standard stream.
std::string file_name_of(std::string_view path);

// The directory part of a file name: up to its last slash ("/" for a file in the root), or an
// empty string for a name without one, which names a file in the current directory.
std::string parent_directory(const std::string& name);

// The name of the file `other` in the directory of `name` (the current one when `name` has none).
std::string beside(const std::string& name, const std::string& other);

}  // namespace bbs
