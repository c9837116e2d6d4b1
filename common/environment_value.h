#pragma once
// The environment's variables as the settings take them: an unset variable has no value, and one
// set to the empty string counts as not set, so that `VAR=` keeps the default as leaving it out
// does.

#include <cstdlib>
#include <optional>
#include <string>

namespace bbs {

inline std::optional<std::string> environment_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

inline bool is_set(const std::optional<std::string>& value) {
    return value && !value->empty();
}

}  // namespace bbs
