#include "common/log_format.h"

namespace bbs::log_format {

namespace {
void two_digits(unsigned value, char* out) {
    out[0] = static_cast<char>('0' + value / 10 % 10);
    out[1] = static_cast<char>('0' + value % 10);
}
}  // namespace

DayKey day_key(const RunDate& date) {
    char key[2];
    two_digits(date.day, key);
    return std::string_view(key, 2);
}

MonthKey month_key(const RunDate& date) {
    char key[3] = {'/'};
    two_digits(date.month, key + 1);
    return std::string_view(key, 3);
}

}  // namespace bbs::log_format
