#include "advert/contact/network_list.h"

#include <algorithm>

#include "advert/contact/text_forms.h"

namespace advert {
namespace {

std::string_view without_blanks_around(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool is_domain(std::string_view text) {
    return !text.empty() && is_letter_or_digit(text.front()) &&
           std::ranges::all_of(
               text, [](char c) { return is_letter_or_digit(c) || c == '-' || c == '.'; });
}

}  // namespace

bool is_node_address(std::string_view text) {
    if (const auto domain = split_at(text, '@')) {
        if (!is_domain(domain->second)) return false;
        text = domain->first;
    }
    const auto zone = split_at(text, ':');
    if (!zone) return false;
    const auto net = split_at(zone->second, '/');
    if (!net) return false;
    const auto point = split_at(net->second, '.');
    const std::string_view node = point ? point->first : net->second;
    return all_digits(zone->first) && all_digits(net->first) && all_digits(node) &&
           (!point || all_digits(point->second));
}

bool is_network_label(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, is_letter_or_digit);
}

std::string network_line_entry(std::string_view label, std::string_view address) {
    std::string entry = " ";
    entry += label;
    entry += ' ';
    entry += address;
    return entry;
}

bbs::Result<std::string, std::string_view> network_line_of(std::string_view list) {
    std::string line;
    for (bool more = true; more;) {
        const auto next = split_at(list, ',');
        more = next.has_value();
        const std::string_view entry = without_blanks_around(more ? next->first : list);
        const auto parts = split_at(entry, ' ');
        if (!parts || !is_network_label(parts->first) ||
            !is_node_address(without_blanks_around(parts->second)))
            return bbs::Unexpected{entry};
        line += network_line_entry(parts->first, without_blanks_around(parts->second));
        if (more) list = next->second;
    }
    return line;
}

}  // namespace advert
