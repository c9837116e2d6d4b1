#include "feeder/record_lines.h"

#include <array>
#include <string_view>

#include "feeder/failure_sites.h"

namespace bbs::feeder {

namespace {

constexpr auto kLineBreaks = [] {
    std::array<char, 2 * 1024> text{};
    for (std::size_t i = 0; i < text.size(); i += 2) {
        text[i] = '\r';
        text[i + 1] = '\n';
    }
    return text;
}();

}  // namespace

RunResult<> RecordLines::write_waiting() {
    static_assert(kLineBreaks.size() == kRun * kLineBreak.size());
    const std::size_t count = waiting_;
    waiting_ = 0;
    if (count == 0) return {};
    BBS_TRY(console_.begin_site(sites::kShowRecordLine));
    return console_.write(std::string_view(kLineBreaks.data(), count * kLineBreak.size()));
}

}  // namespace bbs::feeder
