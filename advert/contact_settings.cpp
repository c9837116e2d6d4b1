#include "advert/contact_settings.h"

#include <algorithm>
#include <array>

#include "common/environment_value.h"
#include "display/quoted_value.h"

namespace advert {
namespace {

using bbs::environment_value;
using bbs::is_set;

constexpr std::size_t kMaxCountryDigits = 3;
constexpr std::size_t kMaxAreaDigits = 5;

constexpr std::string_view kRingNowStart = " RING NOW - ";
constexpr std::string_view kRingNowEnd = " : The Quillmoor BBS";
// Room for "AREA LOCAL" between the ring-now line's fixed parts: 12 characters.
constexpr std::size_t kNationalRoom =
    kRingNowLineLength - kRingNowStart.size() - kRingNowEnd.size();
// The spaced number takes two cells for each character of "+CC AREA LOCAL" but its two blanks,
// which take one each: room for 14 such characters.
constexpr std::size_t kSpacedCharacterRoom = (kPhoneNumberSpacedLength - 2) / 2;

constexpr std::string_view kFidoNetLabel = " Fido ";
constexpr std::string_view kRaNetLabel = " RANet ";
// The nodes the built-in network line names.
constexpr std::string_view kBuiltInFidoNet = "2:250/999";
constexpr std::string_view kBuiltInRaNet = "88:4401/999";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool all_digits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, is_digit);
}

// Splits `text` at the first `separator`; nullopt when there is none.
std::optional<std::pair<std::string_view, std::string_view>> split_at(std::string_view text,
                                                                      char separator) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    return std::pair{text.substr(0, at), text.substr(at + 1)};
}

bool is_local_number(std::string_view text) {
    const auto halves = split_at(text, '-');
    return halves ? all_digits(halves->first) && all_digits(halves->second) : all_digits(text);
}

struct PhoneParts {
    std::string_view country;
    std::string_view national;  // "AREA LOCAL"
};

std::optional<PhoneParts> split_phone_number(std::string_view text) {
    if (!text.starts_with('+')) return std::nullopt;
    const auto country = split_at(text.substr(1), ' ');
    if (!country) return std::nullopt;
    const auto area = split_at(country->second, ' ');
    if (!area) return std::nullopt;
    if (!all_digits(country->first) || country->first.size() > kMaxCountryDigits ||
        !all_digits(area->first) || area->first.size() > kMaxAreaDigits ||
        !is_local_number(area->second))
        return std::nullopt;
    return PhoneParts{country->first, country->second};
}

std::string quoted(std::string_view value) {
    return display::quoted_value(value);
}

std::string refusal(const char* variable, std::string_view value, std::string_view reason) {
    return std::string(variable) + ": " + quoted(value) + " " + std::string(reason);
}

// Every character followed by a blank, one blank more after each code: "+ 4 4  0 1 6 3 2  ...".
FixedText<kPhoneNumberSpacedLength> spaced_phone_number_text(std::string_view phone) {
    std::string spaced;
    for (const char c : phone) {
        spaced += c;
        if (c != ' ') spaced += ' ';
    }
    return FixedText<kPhoneNumberSpacedLength>::from(spaced);
}

FixedText<kRingNowLineLength> build_ring_now_line(std::string_view national) {
    std::string line(kRingNowStart);
    line += national;
    line += kRingNowEnd;
    return FixedText<kRingNowLineLength>::from(line);
}

// The phone number's texts into `texts`, or the message of a refusal.
bbs::MessageStatus parse_phone(std::string_view phone, ContactTexts& texts) {
    const auto parts = split_phone_number(phone);
    if (!parts) {
        return bbs::error_message(refusal(
            kPhoneVariable, phone,
            "is not a phone number of the form +CC AREA LOCAL (a country code of 1 to 3 digits, "
            "an area code of 1 to 5 digits and a local number of digits with at most one - "
            "inside, separated by single blanks; such as +44 01632 960123 or +1 555 123-4567)"));
    }
    if (parts->national.size() > kNationalRoom) {
        return bbs::error_message(refusal(
            kPhoneVariable, phone,
            "does not fit the ring-now line: it has room for " + std::to_string(kNationalRoom) +
                " characters of the national form AREA LOCAL, and " + quoted(parts->national) +
                " has " + std::to_string(parts->national.size())));
    }
    const std::size_t spaced_characters = phone.size() - 2;  // the two blanks not counted
    if (spaced_characters > kSpacedCharacterRoom) {
        return bbs::error_message(
            refusal(kPhoneVariable, phone,
                    "does not fit the framed screen's spaced number: it has room for " +
                        std::to_string(kSpacedCharacterRoom) +
                        " characters of +CC AREA LOCAL, blanks not counted, and this one has " +
                        std::to_string(spaced_characters)));
    }
    texts.spaced_phone_number = spaced_phone_number_text(phone);
    texts.ring_now_line = build_ring_now_line(parts->national);
    return {};
}

// One network of the network line: its label, its built-in node and the node shown, and whether
// the sysop's variable set it.
struct Network {
    const char* variable;
    std::string_view label;
    std::string_view built_in;
    std::string_view node;
    bool set;
    bool shown() const { return node != kNoNode; }
};

Network network_of(const char* variable, std::string_view label, std::string_view built_in,
                   const std::optional<std::string>& value) {
    return is_set(value) ? Network{variable, label, built_in, *value, true}
                         : Network{variable, label, built_in, built_in, false};
}

std::string node_refusal(const Network& network) {
    return refusal(network.variable, network.node,
                   "is not a node address of the form zone:net/node or zone:net/node.point, in "
                   "digits (such as " +
                       std::string(network.built_in) +
                       "), nor - to leave it out of the network line");
}

void append_joined(std::string& list, std::string_view item) {
    if (!list.empty()) list += " and ";
    list += item;
}

std::string network_refusal(const std::array<Network, 2>& networks, std::size_t room,
                            std::size_t used) {
    std::string variables, nodes;
    int shown = 0;
    for (const Network& network : networks) {
        if (!network.shown()) continue;
        ++shown;
        if (network.set) append_joined(variables, network.variable);
        append_joined(nodes, quoted(network.node));
    }
    const bool one = shown == 1;
    return variables + ": " + nodes + (one ? " does" : " do") +
           " not fit the network line: it has room for " + std::to_string(room) +
           " characters of node addresses, and " + (one ? "this one has " : "these have ") +
           std::to_string(used);
}

// The network line into `texts`, or the message of a refusal.
bbs::MessageStatus parse_networks(const ContactEnvironment& environment, ContactTexts& texts) {
    const std::array<Network, 2> networks = {
        network_of(kFidoNetVariable, kFidoNetLabel, kBuiltInFidoNet, environment.fidonet),
        network_of(kRaNetVariable, kRaNetLabel, kBuiltInRaNet, environment.ranet),
    };
    for (const Network& network : networks) {
        if (network.shown() && !is_node_address(network.node)) {
            return bbs::error_message(node_refusal(network));
        }
    }
    // The line's last blank is padding: it may go when the addresses need it.
    std::string line;
    std::size_t used = 0;
    for (const Network& network : networks) {
        if (!network.shown()) continue;
        line += network.label;
        line += network.node;
        used += network.node.size();
    }
    if (line.size() > kNetworkLineLength) {
        return bbs::error_message(
            network_refusal(networks, kNetworkLineLength - (line.size() - used), used));
    }
    texts.network_line = FixedText<kNetworkLineLength>::from(line);
    return {};
}

}  // namespace

bool is_phone_number(std::string_view text) {
    return split_phone_number(text).has_value();
}

bool is_node_address(std::string_view text) {
    const auto zone = split_at(text, ':');
    if (!zone) return false;
    const auto net = split_at(zone->second, '/');
    if (!net) return false;
    const auto point = split_at(net->second, '.');
    const std::string_view node = point ? point->first : net->second;
    return all_digits(zone->first) && all_digits(net->first) && all_digits(node) &&
           (!point || all_digits(point->second));
}

ContactSettings parse_contact_settings(const ContactEnvironment& environment) {
    ContactTexts texts = kBuiltInContact;
    if (is_set(environment.phone)) BBS_TRY(parse_phone(*environment.phone, texts));
    if (is_set(environment.fidonet) || is_set(environment.ranet))
        BBS_TRY(parse_networks(environment, texts));
    return texts;
}

ContactEnvironment read_contact_environment() {
    return {environment_value(kPhoneVariable), environment_value(kFidoNetVariable),
            environment_value(kRaNetVariable)};
}

}  // namespace advert
