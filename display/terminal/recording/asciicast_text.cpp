#include "display/terminal/recording/asciicast_text.h"

#include "display/cells/cp437_characters.h"

namespace display::terminal::recording {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The cursor moves of the output are mostly line feeds and backspaces: their two-character forms
// keep the recording small.
const char* short_escape(char c) {
    switch (c) {
        case '\b':
            return "\\b";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\f':
            return "\\f";
        case '\r':
            return "\\r";
        default:
            return nullptr;
    }
}

void append_ascii(std::string& json, char c) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
        json += '\\';
        json += c;
    } else if (const char* short_form = short_escape(c)) {
        json += short_form;
    } else if (code < 32 || code == 127) {
        json += "\\u00";
        json += kHexDigits[code >> 4];
        json += kHexDigits[code & 15];
    } else {
        json += c;
    }
}

}  // namespace

void append_json_text(std::string& json, std::string_view bytes, cells::CharacterSet characters) {
    for (const char c : bytes) {
        const auto code = static_cast<std::uint8_t>(c);
        if (code >= 128 && characters == cells::CharacterSet::Cp437) {
            json += cells::terminal_bytes(cells::CharacterSet::Utf8, code);
        } else {
            append_ascii(json, c);
        }
    }
}

void append_seconds(std::string& json, std::uint64_t time_us) {
    constexpr std::uint64_t kUsPerSecond = 1'000'000;
    json += std::to_string(time_us / kUsPerSecond);
    json += '.';
    const std::string fraction = std::to_string(time_us % kUsPerSecond);
    json.append(6 - fraction.size(), '0');
    json += fraction;
}

}  // namespace display::terminal::recording
