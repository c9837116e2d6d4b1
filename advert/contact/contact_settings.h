#pragma once
// The board's own phone number and networks, set by the sysop in the environment and checked
// before anything runs. Unset or empty, the built-in board's texts stay as they are; any network
// setting replaces all of the built-in board's addresses. Parsing takes the values as strings and
// gives the texts the screens show, or a one-line message that names the variable and the form it
// takes, the room its text has, or what to set instead; only the program's main() reads the
// environment.

#include <optional>
#include <string>
#include <string_view>

#include "advert/contact/contact_texts.h"
#include "common/result.h"

namespace advert {

inline constexpr char kPhoneVariable[] = "ADVERT_PHONE";
inline constexpr char kPhoneNationalVariable[] = "ADVERT_PHONE_NATIONAL";
inline constexpr char kNetworksVariable[] = "ADVERT_NETWORKS";
inline constexpr char kFidoNetVariable[] = "ADVERT_FIDONET";
inline constexpr char kRaNetVariable[] = "ADVERT_RANET";

// A node address, or a list of networks, of this value leaves its networks out of the line.
inline constexpr std::string_view kNoNode = "-";

struct ContactEnvironment {
    std::optional<std::string> phone = {};
    std::optional<std::string> fidonet = {};
    std::optional<std::string> ranet = {};
    std::optional<std::string> phone_national = {};
    std::optional<std::string> networks = {};
};

// The texts the screens show, or the one-line message.
bbs::MessageResult<ContactTexts> parse_contact_settings(const ContactEnvironment& environment);
ContactEnvironment read_contact_environment();

}  // namespace advert
