#pragma once
// A fuzzer's input as the values of `count` environment variables: NUL ends each value, and a
// variable left without bytes is unset.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline std::vector<std::optional<std::string>> values_of(std::string_view input,
                                                         std::size_t count) {
    std::vector<std::optional<std::string>> values(count);
    for (auto& value : values) {
        const std::size_t end = input.find('\0');
        if (end == std::string_view::npos) {
            if (!input.empty()) value = std::string(input);
            break;
        }
        value = std::string(input.substr(0, end));
        input.remove_prefix(end + 1);
    }
    return values;
}
