#pragma once
// The board's own phone number and node addresses, set by the sysop in the environment and checked
// before anything runs. Unset or empty, each keeps the built-in value. Parsing takes the values as
// strings and gives the texts the screens show, or a one-line message that names the variable and
// the form it takes, or the room its text has; only the program's main() reads the environment.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "advert/contact_texts.h"

namespace advert {

inline constexpr char kPhoneVariable[] = "ADVERT_PHONE";
inline constexpr char kFidoNetVariable[] = "ADVERT_FIDONET";
inline constexpr char kRaNetVariable[] = "ADVERT_RANET";

// A node address of this value leaves its network out of the network line.
inline constexpr std::string_view kNoNode = "-";

struct ContactEnvironment {
    std::optional<std::string> phone = {};
    std::optional<std::string> fidonet = {};
    std::optional<std::string> ranet = {};
};

struct ContactSettings {
    ContactTexts texts = BuiltInContact;
    std::string message = {};  // empty when the settings are good
    bool ok() const { return message.empty(); }
};

// "+CC AREA LOCAL": a country code of 1 to 3 digits, an area code of 1 to 5 digits and a local
// number of digits with at most one '-' between two of them, separated by single blanks. Whether
// it fits the screens' texts is a matter of their room, checked by ParseContactSettings.
bool IsPhoneNumber(std::string_view text);
// "zone:net/node" or "zone:net/node.point", each part one digit or more.
bool IsNodeAddress(std::string_view text);

ContactSettings ParseContactSettings(const ContactEnvironment& environment);
ContactEnvironment ReadContactEnvironment();

}  // namespace advert
