#pragma once
// In a child process between fork and exec: the environment's variables changed as given, an
// empty value unsetting its variable.

#include <cstdlib>
#include <map>
#include <string>

namespace test_support {

inline void change_environment(const std::map<std::string, std::string>& environment) {
    for (const auto& [name, value] : environment) {
        if (value.empty()) {
            unsetenv(name.c_str());
        } else {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
}

}  // namespace test_support
