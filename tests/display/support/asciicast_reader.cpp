#include "asciicast_reader.h"

#include <charconv>

#include "utf8.h"

namespace display::testing {
namespace {

// "12.345678" to microseconds: the recorder writes six decimals.
std::optional<std::uint64_t> parse_time(std::string_view text) {
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || text.size() - point != 7) return std::nullopt;
    std::uint64_t seconds = 0, micros = 0;
    const auto whole = std::from_chars(text.data(), text.data() + point, seconds);
    const auto fraction =
        std::from_chars(text.data() + point + 1, text.data() + text.size(), micros);
    if (whole.ptr != text.data() + point || fraction.ptr != text.data() + text.size())
        return std::nullopt;
    return seconds * 1'000'000 + micros;
}

}  // namespace

std::optional<std::string> decode_json_string(std::string_view contents) {
    std::string out;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const char c = contents[i];
        if (static_cast<unsigned char>(c) < 32 || c == '"') return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == contents.size()) return std::nullopt;
        switch (contents[i]) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned value = 0;
                const auto hex = contents.substr(i + 1, 4);
                const auto parsed = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
                if (hex.size() != 4 || parsed.ptr != hex.data() + 4) return std::nullopt;
                if (value >= 0xD800 && value <= 0xDFFF) return std::nullopt;
                append_utf8(out, value);
                i += 4;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

std::optional<Cast> read_asciicast(std::string_view file) {
    Cast cast;
    std::size_t start = 0;
    bool first = true;
    while (start < file.size()) {
        const std::size_t end = file.find('\n', start);
        if (end == std::string_view::npos) return std::nullopt;  // every line ends with LF
        const std::string_view line = file.substr(start, end - start);
        start = end + 1;
        if (first) {
            cast.header = line;
            first = false;
            continue;
        }
        constexpr std::string_view kMiddle = ", \"o\", \"";
        const std::size_t middle = line.find(kMiddle);
        if (line.size() < 2 || line.front() != '[' || !line.ends_with("\"]") ||
            middle == std::string_view::npos)
            return std::nullopt;
        const auto time_us = parse_time(line.substr(1, middle - 1));
        const std::size_t text_start = middle + kMiddle.size();
        const auto text = decode_json_string(line.substr(text_start, line.size() - 2 - text_start));
        if (!time_us || !text) return std::nullopt;
        cast.events.push_back({*time_us, *text});
    }
    if (first) return std::nullopt;
    return cast;
}

}  // namespace display::testing
