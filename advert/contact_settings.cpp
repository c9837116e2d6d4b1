#include "advert/contact_settings.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "display/quoted_value.h"

namespace advert {
namespace {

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

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, IsDigit);
}

bool IsSet(const std::optional<std::string>& value) {
    return value && !value->empty();
}

// Splits `text` at the first `separator`; nullopt when there is none.
std::optional<std::pair<std::string_view, std::string_view>> SplitAt(std::string_view text,
                                                                     char separator) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    return std::pair{text.substr(0, at), text.substr(at + 1)};
}

bool IsLocalNumber(std::string_view text) {
    const auto halves = SplitAt(text, '-');
    return halves ? AllDigits(halves->first) && AllDigits(halves->second) : AllDigits(text);
}

struct PhoneParts {
    std::string_view country;
    std::string_view national;  // "AREA LOCAL"
};

std::optional<PhoneParts> SplitPhoneNumber(std::string_view text) {
    if (!text.starts_with('+')) return std::nullopt;
    const auto country = SplitAt(text.substr(1), ' ');
    if (!country) return std::nullopt;
    const auto area = SplitAt(country->second, ' ');
    if (!area) return std::nullopt;
    if (!AllDigits(country->first) || country->first.size() > kMaxCountryDigits ||
        !AllDigits(area->first) || area->first.size() > kMaxAreaDigits ||
        !IsLocalNumber(area->second))
        return std::nullopt;
    return PhoneParts{country->first, country->second};
}

std::string Quoted(std::string_view value) {
    return display::quoted_value(value);
}

std::string Refusal(const char* variable, std::string_view value, std::string_view reason) {
    return std::string(variable) + ": " + Quoted(value) + " " + std::string(reason);
}

// Every character followed by a blank, one blank more after each code: "+ 4 4  0 1 6 3 2  ...".
FixedText<kPhoneNumberSpacedLength> SpacedNumber(std::string_view phone) {
    std::string spaced;
    for (const char c : phone) {
        spaced += c;
        if (c != ' ') spaced += ' ';
    }
    return FixedText<kPhoneNumberSpacedLength>::from(spaced);
}

FixedText<kRingNowLineLength> RingNowLine(std::string_view national) {
    std::string line(kRingNowStart);
    line += national;
    line += kRingNowEnd;
    return FixedText<kRingNowLineLength>::from(line);
}

// The phone number's texts into `settings`, or the message of a refusal.
void ParsePhone(std::string_view phone, ContactSettings& settings) {
    const auto parts = SplitPhoneNumber(phone);
    if (!parts) {
        settings.message = Refusal(
            kPhoneVariable, phone,
            "is not a phone number of the form +CC AREA LOCAL (a country code of 1 to 3 digits, "
            "an area code of 1 to 5 digits and a local number of digits with at most one - "
            "inside, separated by single blanks; such as +44 01632 960123 or +1 555 123-4567)");
        return;
    }
    if (parts->national.size() > kNationalRoom) {
        settings.message = Refusal(
            kPhoneVariable, phone,
            "does not fit the ring-now line: it has room for " + std::to_string(kNationalRoom) +
                " characters of the national form AREA LOCAL, and " + Quoted(parts->national) +
                " has " + std::to_string(parts->national.size()));
        return;
    }
    const std::size_t spaced_characters = phone.size() - 2;  // the two blanks not counted
    if (spaced_characters > kSpacedCharacterRoom) {
        settings.message =
            Refusal(kPhoneVariable, phone,
                    "does not fit the framed screen's spaced number: it has room for " +
                        std::to_string(kSpacedCharacterRoom) +
                        " characters of +CC AREA LOCAL, blanks not counted, and this one has " +
                        std::to_string(spaced_characters));
        return;
    }
    settings.texts.PhoneNumberSpaced = SpacedNumber(phone);
    settings.texts.RingNowLine = RingNowLine(parts->national);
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

Network NetworkOf(const char* variable, std::string_view label, std::string_view built_in,
                  const std::optional<std::string>& value) {
    return IsSet(value) ? Network{variable, label, built_in, *value, true}
                        : Network{variable, label, built_in, built_in, false};
}

std::string NodeRefusal(const Network& network) {
    return Refusal(network.variable, network.node,
                   "is not a node address of the form zone:net/node or zone:net/node.point, in "
                   "digits (such as " +
                       std::string(network.built_in) +
                       "), nor - to leave it out of the network line");
}

void AppendJoined(std::string& list, std::string_view item) {
    if (!list.empty()) list += " and ";
    list += item;
}

std::string NetworkRefusal(const std::array<Network, 2>& networks, std::size_t room,
                           std::size_t used) {
    std::string variables, nodes;
    int shown = 0;
    for (const Network& network : networks) {
        if (!network.shown()) continue;
        ++shown;
        if (network.set) AppendJoined(variables, network.variable);
        AppendJoined(nodes, Quoted(network.node));
    }
    const bool one = shown == 1;
    return variables + ": " + nodes + (one ? " does" : " do") +
           " not fit the network line: it has room for " + std::to_string(room) +
           " characters of node addresses, and " + (one ? "this one has " : "these have ") +
           std::to_string(used);
}

// The network line into `settings`, or the message of a refusal.
void ParseNetworks(const ContactEnvironment& environment, ContactSettings& settings) {
    const std::array<Network, 2> networks = {
        NetworkOf(kFidoNetVariable, kFidoNetLabel, kBuiltInFidoNet, environment.fidonet),
        NetworkOf(kRaNetVariable, kRaNetLabel, kBuiltInRaNet, environment.ranet),
    };
    for (const Network& network : networks) {
        if (network.shown() && !IsNodeAddress(network.node)) {
            settings.message = NodeRefusal(network);
            return;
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
        settings.message =
            NetworkRefusal(networks, kNetworkLineLength - (line.size() - used), used);
        return;
    }
    settings.texts.NetworkLine = FixedText<kNetworkLineLength>::from(line);
}

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace

bool IsPhoneNumber(std::string_view text) {
    return SplitPhoneNumber(text).has_value();
}

bool IsNodeAddress(std::string_view text) {
    const auto zone = SplitAt(text, ':');
    if (!zone) return false;
    const auto net = SplitAt(zone->second, '/');
    if (!net) return false;
    const auto point = SplitAt(net->second, '.');
    const std::string_view node = point ? point->first : net->second;
    return AllDigits(zone->first) && AllDigits(net->first) && AllDigits(node) &&
           (!point || AllDigits(point->second));
}

ContactSettings ParseContactSettings(const ContactEnvironment& environment) {
    ContactSettings settings;
    if (IsSet(environment.phone)) {
        ParsePhone(*environment.phone, settings);
        if (!settings.ok()) return settings;
    }
    if (IsSet(environment.fidonet) || IsSet(environment.ranet))
        ParseNetworks(environment, settings);
    return settings;
}

ContactEnvironment ReadContactEnvironment() {
    return {Variable(kPhoneVariable), Variable(kFidoNetVariable), Variable(kRaNetVariable)};
}

}  // namespace advert
