#pragma once
// One call that the scan lists, as the bulletin shows it in a row: the fields of its log lines,
// cut to what the row holds. The texts come from the log as they are.

#include <string_view>

namespace bbs::zembran {

struct CallRow {
    std::string_view time_field;     // time, at most 9 characters
    std::string_view connect_speed;  // at most 6 characters after the speed cut
    std::string_view caller_text;    // caller, at most 20 characters after the text cut
    std::string_view location_text;  // location, at most 20 characters after the text cut
};

}  // namespace bbs::zembran
