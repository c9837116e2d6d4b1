#include "common/file_path.h"

namespace bbs {

std::string file_name_of(std::string_view path) {
    return std::string(path.substr(0, kFileNameLength));
}

std::string parent_directory(const std::string& name) {
    const auto slash = name.find_last_of('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    return name.substr(0, slash);
}

std::string beside(const std::string& name, const std::string& other) {
    std::string path = parent_directory(name);
    if (path.empty()) return other;
    if (path != "/") path += '/';
    path += other;
    return path;
}

}  // namespace bbs
