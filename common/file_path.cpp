#include "common/file_path.h"

namespace bbs {

std::string file_name_of(std::string_view path) {
    return std::string(path.substr(0, kFileNameLength));
}

}  // namespace bbs
