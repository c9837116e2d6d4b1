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
#include "common/result.h"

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

// The texts the screens show, or the one-line message.
using ContactSettings = bbs::MessageResult<ContactTexts>;

// "+CC AREA LOCAL": a country code of 1 to 3 digits, an area code of 1 to 5 digits and a local
// number of digits with at most one '-' between two of them, separated by single blanks. Whether
// it fits the screens' texts is a matter of their room, checked by parse_contact_settings.
bool is_phone_number(std::string_view text);
// "zone:net/node" or "zone:net/node.point", each part one digit or more.
bool is_node_address(std::string_view text);

ContactSettings parse_contact_settings(const ContactEnvironment& environment);
ContactEnvironment read_contact_environment();

}  // namespace advert
