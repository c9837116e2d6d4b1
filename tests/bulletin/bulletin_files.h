#pragma once
// The bytes of whole bulletin files, written out from the layout's literals, for comparing the
// files the program writes.

#include <string>
#include <string_view>
#include <vector>

namespace bbs::zembran::testing {

inline std::string separator() {
    return "\x1b[34m" + std::string(74, '\xC4') + "\r\n";
}

inline std::string bulletin_header(std::string_view date) {
    return "\x1b[?7h\x1b[40m\x1b[2J\x1b[40m\r\n"
           "\x1b[33m                          TODAYS INCOMING CALLERS\r\n"
           "\x1b[31m                                 " +
           std::string(date) + "\r\n" + separator() +
           "\x1b[32m       TIME         BAUD          CALLER               LOCATION\r\n" +
           separator() + "\r\n";
}

inline std::string bulletin_footer(std::string_view total) {
    return "\r\n\x1b[31m                            TOTAL CALLS TODAY = " + std::string(total) +
           "\r\n" + separator() +
           "\x1b[33m         ZEMBRAN - written at the Brimel BBS, 24hrs +44 1632 960789 \r\n" +
           separator() + "\r\n" +
           "\x1b[255D\x1b[0;1;32mPress [\x1b[34mENTER\x1b[32m] to continue\x1b[0m \x1b[D\x01\r\n";
}

// The row of the worked example: 18:46:15, a five-digit speed, a 14-character name and a
// 9-character town.
inline std::string example_row() {
    return "\x1b[36m     18:46:15  : :  14400 : : Mavis Grubbins      : :  Greenford\r\n";
}

inline std::string bulletin(std::string_view date, const std::vector<std::string>& rows,
                            std::string_view total) {
    std::string bytes = bulletin_header(date);
    for (const std::string& row : rows)
        bytes += row;
    return bytes + bulletin_footer(total);
}

}  // namespace bbs::zembran::testing
