#include "common/run_date.h"

#include <ctime>

namespace bbs {

RunDate local_date_today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return RunDate{static_cast<std::uint16_t>(local.tm_year + 1900),
                   static_cast<std::uint16_t>(local.tm_mon + 1),
                   static_cast<std::uint16_t>(local.tm_mday)};
}

namespace {
void two_digits(unsigned value, char* out) {
    out[0] = static_cast<char>('0' + value / 10 % 10);
    out[1] = static_cast<char>('0' + value % 10);
}
}  // namespace

ShortString<2> day_key(const RunDate& date) {
    char key[2];
    two_digits(date.day, key);
    return std::string_view(key, 2);
}

ShortString<3> month_key(const RunDate& date) {
    char key[3] = {'/'};
    two_digits(date.month, key + 1);
    return std::string_view(key, 3);
}

}  // namespace bbs
