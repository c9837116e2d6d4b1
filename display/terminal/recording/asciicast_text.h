#pragma once
// The text of an asciicast's output events: what a display wrote, as the JSON string of UTF-8
// text that a player feeds to its terminal.

#include <cstdint>
#include <string>
#include <string_view>

#include "display/cells/character_set.h"

namespace display::terminal::recording {

// Appends `bytes` to `json` as the contents of a JSON string (without the quotes): a quote and a
// backslash escaped, BS, TAB, LF, FF and CR in their short forms (\b ...), every other control
// character (0 to 31 and 127) as \u00XX. Bytes written for a code
// page 437 terminal become the UTF-8 of the characters they show there; the escape sequences
// around them are ASCII and stay as they are. UTF-8 output is taken as it is.
void append_json_text(std::string& json, std::string_view bytes, cells::CharacterSet characters);

// A time of machine microseconds as the seconds of an event, "12.345678".
void append_seconds(std::string& json, std::uint64_t time_us);

}  // namespace display::terminal::recording
