#pragma once
// Drop files as the BBS packages write them, for the tests of the door: each kind with its usual
// lines for a caller (node 7, 42 minutes left, ANSI, on a telnet socket of handle 5 where the kind
// says so), any line replaced.

#include <map>
#include <string>
#include <string_view>

namespace display::testing {

using DropFileLines = std::map<int, std::string>;

// `line_count` lines, each the one given, else the usual one, else "x"; each ended by `end`.
inline std::string drop_file_lines(int line_count, const DropFileLines& usual,
                                   const DropFileLines& given, std::string_view end = "\r\n") {
    std::string bytes;
    for (int line = 1; line <= line_count; ++line) {
        const auto replaced = given.find(line);
        const auto kept = usual.find(line);
        bytes += replaced != given.end() ? replaced->second
                 : kept != usual.end()   ? kept->second
                                         : "x";
        bytes += end;
    }
    return bytes;
}

// Line 1 comm type, 2 handle, 9 minutes left, 10 emulation (0 ASCII), 11 node.
inline std::string door32_sys(const DropFileLines& given = {}, std::string_view end = "\r\n") {
    return drop_file_lines(11,
                           {{1, "2"}, {2, "5"}, {3, "38400"}, {4, "Mystic 1.12"}, {5, "1"},
                            {6, "John Doe"}, {7, "Johnny"}, {8, "20"}, {9, "42"}, {10, "1"},
                            {11, "7"}},
                           given, end);
}

// Line 4 node, 18 seconds left, 19 minutes left, 20 graphics (NG: ASCII).
inline std::string door_sys(const DropFileLines& given = {}, std::string_view end = "\r\n") {
    return drop_file_lines(52,
                           {{1, "COM0:"}, {2, "38400"}, {3, "8"}, {4, "7"}, {10, "John Doe"},
                            {15, "20"}, {18, "2520"}, {19, "42"}, {20, "GR"}, {21, "24"}},
                           given, end);
}

// Line 10 graphics (0 ASCII), 12 minutes left.
inline std::string dorinfo_def(const DropFileLines& given = {}, std::string_view end = "\r\n") {
    return drop_file_lines(13,
                           {{1, "Quillmoor BBS"}, {4, "COM0"}, {5, "38400 BAUD,N,8,1"}, {6, "0"},
                            {7, "JOHN"}, {8, "DOE"}, {10, "1"}, {11, "20"}, {12, "42"},
                            {13, "-1"}},
                           given, end);
}

}  // namespace display::testing
