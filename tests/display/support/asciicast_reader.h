#pragma once
// Reads back the asciicasts the terminal displays record, for the tests: the header line as it
// is, and each output event's time and text, the JSON string decoded to its UTF-8 bytes. A line
// that is not an output event in the recorder's form makes the whole file unreadable.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace display::testing {

struct CastEvent {
    std::uint64_t time_us = 0;
    std::string text;
};

struct Cast {
    std::string header;
    std::vector<CastEvent> events;
};

std::optional<Cast> read_asciicast(std::string_view file);
// The contents of a JSON string (between its quotes) as UTF-8; nothing when it is not valid.
std::optional<std::string> decode_json_string(std::string_view contents);

}  // namespace display::testing
