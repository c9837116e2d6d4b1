#pragma once
// The board's own phone number and node addresses, set by the sysop in the environment and checked
// before anything runs. Unset or empty, each keeps the built-in value. Parsing takes the values as
// strings and gives the texts the screens show, or a one-line message that names the variable and
// the form it takes; only the program's main() reads the environment.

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

// The lengths of the node addresses in the network line.
inline constexpr std::size_t kFidoNetAddressLength = 9;
inline constexpr std::size_t kRaNetAddressLength = 11;

struct ContactEnvironment {
    std::optional<std::string> phone = {};
    std::optional<std::string> fidonet = {};
    std::optional<std::string> ranet = {};
};

// The texts the screens show, or the one-line message.
using ContactSettings = bbs::MessageResult<ContactTexts>;

// "+CC AAAAA LLLLLL": a two-digit country code, a five-digit area code in national form, a
// six-digit local number.
bool is_phone_number(std::string_view text);
// "zone:net/node" of digits, exactly `length` characters.
bool is_node_address(std::string_view text, std::size_t length);

ContactSettings parse_contact_settings(const ContactEnvironment& environment);
ContactEnvironment read_contact_environment();

}  // namespace advert
