#include "bulletin/cuts.h"

#include "common/log_format.h"

namespace bbs::zembran {

namespace {
constexpr std::string_view kConnect = log_format::kConnectWord;
constexpr std::size_t kSpeedWidth = 6;
constexpr std::size_t kTextWidth = 20;
}  // namespace

ConnectSpeed speed_cut(std::string_view connect_text) {
    // p counts from 1 and is 0 without CONNECT; the first p + 6 characters go, which is up to and
    // including its T.
    const std::size_t found = connect_text.find(kConnect);
    const std::size_t p = found == std::string_view::npos ? 0 : found + 1;
    const std::size_t removed = p + kConnect.size() - 1;
    std::string_view speed =
        connect_text.size() > removed ? connect_text.substr(removed) : std::string_view{};
    speed = speed.substr(0, kSpeedWidth);
    if (speed.size() == kSpeedWidth - 1) {
        char padded[kSpeedWidth] = {' '};
        speed.copy(padded + 1, speed.size());
        return std::string_view(padded, kSpeedWidth);
    }
    return speed;
}

std::size_t text_cut_length(std::string_view text) {
    const std::size_t comma = text.find(log_format::kTextEnd);
    if (comma == std::string_view::npos) return 0;
    return comma < kTextWidth ? comma : kTextWidth;
}

}  // namespace bbs::zembran
