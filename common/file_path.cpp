#include "common/file_path.h"

namespace bbs {

FileName file_name_of(std::string_view path) {
    return FileName(text_slice(path, 0, kFileNameLength));
}

FileName parent_directory(std::string_view name) {
    const auto slash = name.find_last_of('/');
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return FileName("/");
    return FileName(text_slice(name, 0, slash));
}

}  // namespace bbs
