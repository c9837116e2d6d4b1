#include "advert/contact_settings.h"

#include <algorithm>
#include <cstdlib>

#include "display/quoted_value.h"

namespace advert {
namespace {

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

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, IsDigit);
}

bool IsSet(const std::optional<std::string>& value) {
    return value && !value->empty();
}

std::string Refusal(const char* variable, const std::string& value, const char* form) {
    return std::string(variable) + ": " + display::quoted_value(value) + " is not " + form;
}

// Every character followed by a blank, one blank more after each code: "+ 4 4  0 1 6 3 2  ...".
FixedText<kPhoneNumberSpacedLength> SpacedNumber(std::string_view phone) {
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

FixedText<kRingNowLineLength> RingNowLine(std::string_view phone) {
    std::string line(kRingNowStart);
    line += phone.substr(kAreaStart);  // the national form: "AAAAA LLLLLL"
    line += kRingNowEnd;
    return FixedText<kRingNowLineLength>::from(line);
}

FixedText<kNetworkLineLength> NetworkLine(std::string_view fidonet, std::string_view ranet) {
    std::string line(kNetworkLineStart);
    line += fidonet;
    line += kNetworkLineMiddle;
    line += ranet;
    line += ' ';
    return FixedText<kNetworkLineLength>::from(line);
}

// The node addresses as the built-in network line has them.
std::string_view BuiltInFidoNet() {
    return BuiltInContact.NetworkLine.view().substr(kNetworkLineStart.size(),
                                                    kFidoNetAddressLength);
}
std::string_view BuiltInRaNet() {
    return BuiltInContact.NetworkLine.view().substr(
        kNetworkLineStart.size() + kFidoNetAddressLength + kNetworkLineMiddle.size(),
        kRaNetAddressLength);
}

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace

bool IsPhoneNumber(std::string_view text) {
    return text.size() == kPhoneLength && text[0] == '+' && text[kAreaStart - 1] == ' ' &&
           text[kLocalStart - 1] == ' ' && AllDigits(text.substr(1, kCountryDigits)) &&
           AllDigits(text.substr(kAreaStart, kAreaDigits)) &&
           AllDigits(text.substr(kLocalStart, kLocalDigits));
}

bool IsNodeAddress(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    const std::size_t colon = text.find(':');
    const std::size_t slash = text.find('/');
    if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon)
        return false;
    return AllDigits(text.substr(0, colon)) &&
           AllDigits(text.substr(colon + 1, slash - colon - 1)) &&
           AllDigits(text.substr(slash + 1));
}

ContactSettings ParseContactSettings(const ContactEnvironment& environment) {
    ContactSettings settings;
    if (IsSet(environment.phone)) {
        if (!IsPhoneNumber(*environment.phone)) {
            settings.message =
                Refusal(kPhoneVariable, *environment.phone,
                        "a phone number of the form +CC AAAAA LLLLLL (country code, area code in "
                        "national form, local number; such as +44 01632 960123)");
            return settings;
        }
        settings.texts.PhoneNumberSpaced = SpacedNumber(*environment.phone);
        settings.texts.RingNowLine = RingNowLine(*environment.phone);
    }
    if (IsSet(environment.fidonet) && !IsNodeAddress(*environment.fidonet, kFidoNetAddressLength)) {
        settings.message = Refusal(kFidoNetVariable, *environment.fidonet,
                                   "a node address of the form zone:net/node in 9 characters "
                                   "(such as 2:250/999)");
        return settings;
    }
    if (IsSet(environment.ranet) && !IsNodeAddress(*environment.ranet, kRaNetAddressLength)) {
        settings.message = Refusal(kRaNetVariable, *environment.ranet,
                                   "a node address of the form zone:net/node in 11 characters "
                                   "(such as 88:4401/999)");
        return settings;
    }
    if (IsSet(environment.fidonet) || IsSet(environment.ranet)) {
        settings.texts.NetworkLine =
            NetworkLine(IsSet(environment.fidonet) ? *environment.fidonet : BuiltInFidoNet(),
                        IsSet(environment.ranet) ? *environment.ranet : BuiltInRaNet());
    }
    return settings;
}

ContactEnvironment ReadContactEnvironment() {
    return {Variable(kPhoneVariable), Variable(kFidoNetVariable), Variable(kRaNetVariable)};
}

}  // namespace advert
