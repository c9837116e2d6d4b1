#pragma once
// Reads kitty graphics transmissions back: the keys of their commands and the pixels of their
// base64, zlib-packed payloads, so that tests can look at what a terminal would draw. Holds them to
// the protocol's rules for chunks.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/pictures/rgb_image.h"
#include "zlib_inflate.h"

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

// The picture transmissions in `text`, whatever else is around them: each from a command that
// transmits and places (a=T) to the command of its last chunk (m=0), or to the end of the text.
inline std::vector<std::string_view> kitty_transmissions(std::string_view text) {
    std::vector<std::string_view> found;
    for (std::size_t start = text.find("\x1b_Ga=T"); start != std::string_view::npos;
         start = text.find("\x1b_Ga=T", start + 1)) {
        std::size_t end = start;
        while (true) {
            const std::size_t terminator = text.find("\x1b\\", end);
            if (terminator == std::string_view::npos) {
                end = text.size();
                break;
            }
            const std::string_view command = text.substr(end, terminator - end);
            end = terminator + 2;
            const std::string_view keys = command.substr(0, command.find(';'));
            if (keys.find("m=0") != std::string_view::npos ||
                !text.substr(end).starts_with("\x1b_G"))
                break;
        }
        found.push_back(text.substr(start, end - start));
    }
    return found;
}

// One picture as a kitty terminal gets it: 24-bit pixels, zlib-packed, in chunks of at most 4096
// base64 characters (all but the last a whole number of groups), the first command with all the
// keys, the others with m and q only, m=1 on all but the last.
struct KittyPicture {
    std::map<std::string, std::string> keys;  // of the first command
    pictures::RgbImage image;
};

// The picture in `text`, which must be exactly one transmission by those rules; nullopt if not.
inline std::optional<KittyPicture> decode_kitty_picture(std::string_view text) {
    constexpr std::size_t kChunkBytes = 4096;
    const auto commands = kitty_commands(text);
    if (!commands || commands->empty()) return std::nullopt;
    KittyPicture picture{commands->front().keys, {}};
    const auto& keys = picture.keys;
    if (!keys.contains("s") || !keys.contains("v") || keys.count("f") == 0 ||
        keys.at("f") != "24" || keys.count("o") == 0 || keys.at("o") != "z")
        return std::nullopt;
    std::string base64;
    for (std::size_t n = 0; n < commands->size(); ++n) {
        const KittyCommand& command = (*commands)[n];
        const bool last = n + 1 == commands->size();
        if (!command.keys.contains("m") || command.keys.at("m") != (last ? "0" : "1"))
            return std::nullopt;
        if (n > 0) {
            for (const auto& [key, value] : command.keys) {
                if (key != "m" && key != "q") return std::nullopt;
            }
        }
        if (command.payload.size() > kChunkBytes) return std::nullopt;
        if (!last && command.payload.size() % 4 != 0) return std::nullopt;
        base64 += command.payload;
    }
    const auto packed = decode_base64(base64);
    if (!packed) return std::nullopt;
    const int width = std::stoi(keys.at("s")), height = std::stoi(keys.at("v"));
    if (width <= 0 || height <= 0) return std::nullopt;
    const auto bytes = inflate_zlib(*packed, static_cast<std::size_t>(width) * height * 3);
    if (!bytes) return std::nullopt;
    picture.image.reset(width, height);
    std::copy(bytes->begin(), bytes->end(), picture.image.bytes());
    return picture;
}

}  // namespace display::testing
