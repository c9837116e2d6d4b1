#pragma once
// Reads a kitty graphics transmission back: the keys of its first command and the pixels of its
// base64 payload, so that tests can look at what a terminal would draw.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace display::testing {

struct KittyCommand {
    std::map<std::string, std::string> keys;
    std::string payload;  // still base64
};

// Splits `text` into its APC G commands; nullopt if anything else is in it.
inline std::optional<std::vector<KittyCommand>> kitty_commands(std::string_view text) {
    std::vector<KittyCommand> commands;
    while (!text.empty()) {
        if (!text.starts_with("\x1b_G")) return std::nullopt;
        const std::size_t end = text.find("\x1b\\");
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view command = text.substr(3, end - 3);
        text.remove_prefix(end + 2);
        KittyCommand parsed;
        const std::size_t semicolon = command.find(';');
        if (semicolon != std::string_view::npos) {
            parsed.payload = command.substr(semicolon + 1);
            command = command.substr(0, semicolon);
        }
        while (!command.empty()) {
            const std::size_t comma = command.find(',');
            const std::string_view pair = command.substr(0, comma);
            const std::size_t equals = pair.find('=');
            if (equals == std::string_view::npos) return std::nullopt;
            parsed.keys[std::string(pair.substr(0, equals))] = pair.substr(equals + 1);
            command = comma == std::string_view::npos ? "" : command.substr(comma + 1);
        }
        commands.push_back(std::move(parsed));
    }
    return commands;
}

// The bytes of base64 `text`; nullopt on a character outside the alphabet.
inline std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
    constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> bytes;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '=') break;
        const std::size_t value = kAlphabet.find(c);
        if (value == std::string_view::npos) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    return bytes;
}

}  // namespace display::testing
