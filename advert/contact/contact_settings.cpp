#include "advert/contact/contact_settings.h"

#include <array>

#include "advert/contact/network_list.h"
#include "advert/contact/phone_number.h"
#include "common/environment_value.h"
#include "common/quoted_value.h"

namespace advert {
namespace {

using bbs::environment_value;
using bbs::is_set;

constexpr std::string_view kRingNowStart = " RING NOW - ";
constexpr std::string_view kRingNowEnd = " : The Quillmoor BBS";
constexpr std::string_view kFidoNetLabel = "Fido";
constexpr std::string_view kRaNetLabel = "RANet";

// Every number of the accepted form fits both of its screens: at most 15 digits, the local
// number's 13 at most with a hyphen between each two, take 58 cells spaced out and 28 in national
// form. Only a national form the sysop gives, or networks, can be too long.
static_assert(2 * (1 + kMaxPhoneDigits + 12) + 2 <= longest_text(kSpacedNumberRoom));
static_assert(kRingNowStart.size() + 28 + kRingNowEnd.size() <= longest_text(kRingNowLineRoom));

std::string quoted(std::string_view value) {
    return bbs::quoted_value(value);
}

std::string refusal(const char* variable, std::string_view value, std::string_view reason) {
    return std::string(variable) + ": " + quoted(value) + " " + std::string(reason);
}

// A text of the screens and the room it has there, as a refusal names them.
struct TextPlace {
    const TextRoom& room;
    std::string_view name;
    std::string_view room_name;
};

constexpr std::string_view kCentredOnTheScreen =
    "centred where the line stands, 2 columns free at each edge of the screen";
const TextPlace kSpacedNumberPlace = {kSpacedNumberRoom, "the framed screen's spaced number",
                                      "inside the window's frame"};
const TextPlace kNetworkLinePlace = {kNetworkLineRoom, "the contact screen's network line",
                                     kCentredOnTheScreen};
const TextPlace kRingNowLinePlace = {kRingNowLineRoom,
                                     "the ring-now line of the contact screen and the closing line",
                                     kCentredOnTheScreen};

// `text` in its place, or the refusal of `subject` (the variables and their values) for its
// length.
bbs::MessageResult<PlacedText> placed(const TextPlace& place, std::string_view text,
                                      const std::string& subject) {
    if (const auto placed_text = place_text(place.room, text)) return *placed_text;
    return bbs::error_message(subject + " not fit " + std::string(place.name) + ": it would take " +
                              std::to_string(text.size()) + " characters, and there is room for " +
                              std::to_string(longest_text(place.room)) + " (" +
                              std::string(place.room_name) + ")");
}

std::string ring_now_text(std::string_view national) {
    return std::string(kRingNowStart) + std::string(national) + std::string(kRingNowEnd);
}

// The national form the sysop gives, or the one the number's trunk prefix makes.
bbs::MessageResult<std::string> national_form(const ContactEnvironment& environment,
                                              const PhoneNumber& number) {
    if (!is_set(environment.phone_national)) return national_phone_number(number);
    if (!is_national_phone_number(*environment.phone_national)) {
        return bbs::error_message(
            refusal(kPhoneNationalVariable, *environment.phone_national,
                    "is not a phone number in national form: digits, single blanks, hyphens and "
                    "parentheses, such as 03-1234-5678 or (555) 123-4567"));
    }
    return *environment.phone_national;
}

// The phone number's texts into `texts`, or the message of a refusal.
bbs::MessageResult<> parse_phone(const ContactEnvironment& environment, ContactTexts& texts) {
    if (!is_set(environment.phone)) {
        return bbs::error_message(
            std::string(kPhoneNationalVariable) +
            " gives the national form of the board's number and needs that number in " +
            kPhoneVariable + " as well, such as " + kPhoneVariable + "=\"+81 3 1234-5678\" " +
            kPhoneNationalVariable + "=\"03-1234-5678\"");
    }
    const std::string& phone = *environment.phone;
    const auto number = parse_phone_number(phone);
    if (!number) {
        return bbs::error_message(
            refusal(kPhoneVariable, phone,
                    "is not a phone number of the form +CC AREA LOCAL (a plus sign and a country "
                    "code of 1 to 3 digits, the area code and the local number, separated by "
                    "single blanks, the local number in groups of digits separated by single "
                    "blanks or hyphens, at most 15 digits in all; such as +44 20 7946 0958 or "
                    "+1 555 123-4567)"));
    }
    BBS_TRY_LET(national, national_form(environment, *number));
    const std::string phone_subject = refusal(kPhoneVariable, phone, "does");
    BBS_TRY_LET(spaced, placed(kSpacedNumberPlace, spaced_phone_number(phone), phone_subject));
    const std::string national_subject = is_set(environment.phone_national)
                                             ? refusal(kPhoneNationalVariable, national, "does")
                                             : phone_subject;
    BBS_TRY_LET(line, placed(kRingNowLinePlace, ring_now_text(national), national_subject));
    texts.spaced_phone_number = spaced;
    texts.ring_now_line = line;
    return {};
}

constexpr std::string_view kNetworkListForm =
    "LABEL ADDRESS, LABEL ADDRESS, ... (a label of letters and digits, a node address "
    "zone:net/node, zone:net/node.point or either with @domain, in digits; such as fsxNet "
    "21:1/100, Fido 2:5020/1042.5)";

void append_joined(std::string& list, std::string_view item) {
    if (!list.empty()) list += " and ";
    list += item;
}

// The two networks that have a variable of their own, in the line's order.
struct NamedNetwork {
    const char* variable;
    std::string_view label;
    const std::optional<std::string>& value;
};

std::string both_forms_refusal(const ContactEnvironment& environment) {
    std::string named;
    if (is_set(environment.fidonet)) append_joined(named, kFidoNetVariable);
    if (is_set(environment.ranet)) append_joined(named, kRaNetVariable);
    return std::string(kNetworksVariable) + " and " + named +
           ": set one form of the board's networks, not both: " + kNetworksVariable +
           " alone, listing every network, or " + kFidoNetVariable + " and " + kRaNetVariable +
           " without it";
}

std::string node_refusal(const NamedNetwork& network) {
    return refusal(network.variable, *network.value,
                   "is not a node address of the form zone:net/node, zone:net/node.point or "
                   "either with @domain, in digits (such as 2:5020/1042.5), nor - to leave " +
                       std::string(network.label) +
                       " out of the network line; networks of other "
                       "names are set in " +
                       kNetworksVariable);
}

bbs::MessageResult<PlacedText> network_line_of_list(const std::string& list) {
    std::string line;
    if (list != kNoNode) {
        const auto entries = network_line_of(list);
        if (!entries.ok()) {
            const std::string_view entry = entries.error();
            return bbs::error_message(refusal(
                kNetworksVariable, list,
                "is not a list of networks " + std::string(kNetworkListForm) +
                    ", nor - for none: " +
                    (entry.empty() ? std::string("it has an empty entry")
                                   : "its entry " + quoted(entry) + " is not LABEL ADDRESS")));
        }
        line = *entries;
    }
    return placed(kNetworkLinePlace, line, refusal(kNetworksVariable, list, "does"));
}

bbs::MessageResult<PlacedText> network_line_of_named(const ContactEnvironment& environment) {
    const std::array<NamedNetwork, 2> networks = {{
        {kFidoNetVariable, kFidoNetLabel, environment.fidonet},
        {kRaNetVariable, kRaNetLabel, environment.ranet},
    }};
    std::string line, variables, values;
    int shown = 0;
    for (const NamedNetwork& network : networks) {
        if (!is_set(network.value) || *network.value == kNoNode) continue;
        if (!is_node_address(*network.value)) return bbs::error_message(node_refusal(network));
        line += network_line_entry(network.label, *network.value);
        append_joined(variables, network.variable);
        append_joined(values, quoted(*network.value));
        ++shown;
    }
    return placed(kNetworkLinePlace, line,
                  variables + ": " + values + (shown == 1 ? " does" : " do"));
}

// The network line into `texts`, or the message of a refusal. Whichever form is set, the line
// shows the sysop's networks alone.
bbs::MessageResult<> parse_networks(const ContactEnvironment& environment, ContactTexts& texts) {
    const bool named = is_set(environment.fidonet) || is_set(environment.ranet);
    if (is_set(environment.networks) && named)
        return bbs::error_message(both_forms_refusal(environment));
    BBS_TRY_LET(line, named ? network_line_of_named(environment)
                            : network_line_of_list(*environment.networks));
    texts.network_line = line;
    return {};
}

}  // namespace

bbs::MessageResult<ContactTexts> parse_contact_settings(const ContactEnvironment& environment) {
    ContactTexts texts = kBuiltInContact;
    if (is_set(environment.phone) || is_set(environment.phone_national))
        BBS_TRY(parse_phone(environment, texts));
    if (is_set(environment.networks) || is_set(environment.fidonet) || is_set(environment.ranet))
        BBS_TRY(parse_networks(environment, texts));
    return texts;
}

ContactEnvironment read_contact_environment() {
    return {environment_value(kPhoneVariable), environment_value(kFidoNetVariable),
            environment_value(kRaNetVariable), environment_value(kPhoneNationalVariable),
            environment_value(kNetworksVariable)};
}

}  // namespace advert
