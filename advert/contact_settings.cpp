#include "advert/contact_settings.h"

#include <algorithm>

#include "display/environment_value.h"
#include "display/quoted_value.h"

namespace advert {
namespace {

using display::environment_value;
using display::is_set;

constexpr std::size_t kCountryDigits = 2;
constexpr std::size_t kAreaDigits = 5;
constexpr std::size_t kLocalDigits = 6;
// Where the codes start in "+CC AAAAA LLLLLL".
constexpr std::size_t kAreaStart = 1 + kCountryDigits + 1;
constexpr std::size_t kLocalStart = kAreaStart + kAreaDigits + 1;
constexpr std::size_t kPhoneLength = kLocalStart + kLocalDigits;

constexpr std::string_view kNetworkLineStart = " Fido ";
constexpr std::string_view kNetworkLineMiddle = " RANet ";
constexpr std::string_view kRingNowStart = " RING NOW - ";
constexpr std::string_view kRingNowEnd = " : The Quillmoor BBS";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool all_digits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, is_digit);
}

std::string refusal(const char* variable, const std::string& value, const char* form) {
    return std::string(variable) + ": " + display::quoted_value(value) + " is not " + form;
}

// Every character followed by a blank, one blank more after each code: "+ 4 4  0 1 6 3 2  ...".
FixedText<kPhoneNumberSpacedLength> spaced_phone_number_text(std::string_view phone) {
    std::string spaced;
    for (const char c : phone) {
        if (c == ' ') {
            spaced += ' ';
        } else {
            spaced += c;
            spaced += ' ';
        }
    }
    return FixedText<kPhoneNumberSpacedLength>::from(spaced);
}

FixedText<kRingNowLineLength> build_ring_now_line(std::string_view phone) {
    std::string line(kRingNowStart);
    line += phone.substr(kAreaStart);  // the national form: "AAAAA LLLLLL"
    line += kRingNowEnd;
    return FixedText<kRingNowLineLength>::from(line);
}

FixedText<kNetworkLineLength> build_network_line(std::string_view fidonet, std::string_view ranet) {
    std::string line(kNetworkLineStart);
    line += fidonet;
    line += kNetworkLineMiddle;
    line += ranet;
    line += ' ';
    return FixedText<kNetworkLineLength>::from(line);
}

// The node addresses as the built-in network line has them.
std::string_view built_in_fidonet_address() {
    return kBuiltInContact.network_line.view().substr(kNetworkLineStart.size(),
                                                      kFidoNetAddressLength);
}
std::string_view built_in_ranet_address() {
    return kBuiltInContact.network_line.view().substr(
        kNetworkLineStart.size() + kFidoNetAddressLength + kNetworkLineMiddle.size(),
        kRaNetAddressLength);
}

}  // namespace

bool is_phone_number(std::string_view text) {
    return text.size() == kPhoneLength && text[0] == '+' && text[kAreaStart - 1] == ' ' &&
           text[kLocalStart - 1] == ' ' && all_digits(text.substr(1, kCountryDigits)) &&
           all_digits(text.substr(kAreaStart, kAreaDigits)) &&
           all_digits(text.substr(kLocalStart, kLocalDigits));
}

bool is_node_address(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    const std::size_t colon = text.find(':');
    const std::size_t slash = text.find('/');
    if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon)
        return false;
    return all_digits(text.substr(0, colon)) &&
           all_digits(text.substr(colon + 1, slash - colon - 1)) &&
           all_digits(text.substr(slash + 1));
}

ContactSettings parse_contact_settings(const ContactEnvironment& environment) {
    ContactTexts texts = kBuiltInContact;
    if (is_set(environment.phone)) {
        if (!is_phone_number(*environment.phone)) {
            return bbs::error_message(
                refusal(kPhoneVariable, *environment.phone,
                        "a phone number of the form +CC AAAAA LLLLLL (country code, area code in "
                        "national form, local number; such as +44 01632 960123)"));
        }
        texts.spaced_phone_number = spaced_phone_number_text(*environment.phone);
        texts.ring_now_line = build_ring_now_line(*environment.phone);
    }
    if (is_set(environment.fidonet) &&
        !is_node_address(*environment.fidonet, kFidoNetAddressLength)) {
        return bbs::error_message(
            refusal(kFidoNetVariable, *environment.fidonet,
                    "a node address of the form zone:net/node in 9 characters "
                    "(such as 2:250/999)"));
    }
    if (is_set(environment.ranet) && !is_node_address(*environment.ranet, kRaNetAddressLength)) {
        return bbs::error_message(
            refusal(kRaNetVariable, *environment.ranet,
                    "a node address of the form zone:net/node in 11 characters "
                    "(such as 88:4401/999)"));
    }
    if (is_set(environment.fidonet) || is_set(environment.ranet)) {
        texts.network_line = build_network_line(
            is_set(environment.fidonet) ? *environment.fidonet : built_in_fidonet_address(),
            is_set(environment.ranet) ? *environment.ranet : built_in_ranet_address());
    }
    return texts;
}

ContactEnvironment read_contact_environment() {
    return {environment_value(kPhoneVariable), environment_value(kFidoNetVariable),
            environment_value(kRaNetVariable)};
}

}  // namespace advert
