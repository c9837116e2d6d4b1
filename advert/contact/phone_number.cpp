#include "advert/contact/phone_number.h"

#include <algorithm>

#include "advert/contact/text_forms.h"

namespace advert {
namespace {

constexpr std::size_t kMaxCountryDigits = 3;

// Digit groups joined by single separators out of `separators`, beginning and ending with a digit.
bool is_digit_groups(std::string_view text, std::string_view separators) {
    if (text.empty() || !is_digit(text.front()) || !is_digit(text.back())) return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const bool separator = separators.find(text[i]) != std::string_view::npos;
        if (!is_digit(text[i]) && !separator) return false;
        if (separator && !is_digit(text[i - 1])) return false;
    }
    return true;
}

std::size_t digits_in(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::count_if(text, is_digit));
}

}  // namespace

std::optional<PhoneNumber> parse_phone_number(std::string_view text) {
    if (!text.starts_with('+')) return std::nullopt;
    const auto country = split_at(text.substr(1), ' ');
    if (!country) return std::nullopt;
    const auto area = split_at(country->second, ' ');
    if (!area) return std::nullopt;
    const PhoneNumber number{country->first, area->first, area->second};
    if (!all_digits(number.country) || number.country.size() > kMaxCountryDigits ||
        !all_digits(number.area) || !is_digit_groups(number.local, " -") ||
        digits_in(text) > kMaxPhoneDigits)
        return std::nullopt;
    return number;
}

std::string spaced_phone_number(std::string_view text) {
    std::string spaced;
    for (const char c : text) {
        spaced += c;
        if (c != ' ') spaced += ' ';
    }
    return spaced;
}

std::string national_phone_number(const PhoneNumber& number) {
    const bool no_trunk_prefix = number.country == "1" || number.area.starts_with('0');
    std::string national = no_trunk_prefix ? "" : "0";
    national += number.area;
    national += ' ';
    national += number.local;
    return national;
}

bool is_national_phone_number(std::string_view text) {
    constexpr std::string_view kCharacters = "0123456789 -()";
    if (text.empty() || text.front() == ' ' || text.back() == ' ' || digits_in(text) == 0 ||
        text.find("  ") != std::string_view::npos)
        return false;
    return std::ranges::all_of(
        text, [&](char c) { return kCharacters.find(c) != std::string_view::npos; });
}

}  // namespace advert
