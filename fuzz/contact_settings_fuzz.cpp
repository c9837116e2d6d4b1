// Arbitrary values of ADVERT_PHONE, ADVERT_FIDONET and ADVERT_RANET through the advert's contact
// settings: accepted, every text has its layout's length and holds the values given in their
// places, padded with blanks; a refusal is one line that begins with a variable that was set, the
// phone's when its value is not a phone number.
//
// Input: the three values in turn, each ended by a NUL byte; a variable the input does not reach
// is unset.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "advert/contact_settings.h"
#include "environment_values.h"

namespace {

using advert::ContactEnvironment;

bool given(const std::optional<std::string>& value) {
    return value && !value->empty();
}

bool starts_with_variable(const std::string& message, const char* variable,
                          const std::optional<std::string>& value) {
    return given(value) && message.starts_with(std::string(variable));
}

void check_refusal(const std::string& message, const ContactEnvironment& environment) {
    if (given(environment.phone) && !advert::is_phone_number(*environment.phone) &&
        !message.starts_with(std::string(advert::kPhoneVariable) + ": "))
        std::abort();
    if (!starts_with_variable(message, advert::kPhoneVariable, environment.phone) &&
        !starts_with_variable(message, advert::kFidoNetVariable, environment.fidonet) &&
        !starts_with_variable(message, advert::kRaNetVariable, environment.ranet))
        std::abort();
    for (const char c : message) {
        if (static_cast<unsigned char>(c) < 32) std::abort();
    }
}

// `text` is `start` padded with blanks.
void check_padded(std::string_view text, std::string_view start) {
    if (!text.starts_with(start)) std::abort();
    if (text.substr(start.size()).find_first_not_of(' ') != std::string_view::npos) std::abort();
}

void check_texts(const advert::ContactTexts& texts, const ContactEnvironment& environment) {
    const std::string_view network = texts.network_line.view();
    std::string line;
    for (const auto& [label, value, built_in] :
         {std::tuple{" Fido ", environment.fidonet, "2:250/999"},
          std::tuple{" RANet ", environment.ranet, "88:4401/999"}}) {
        const std::string node = given(value) ? *value : built_in;
        if (node != advert::kNoNode) line += label + node;
    }
    check_padded(network, line);
    if (!given(environment.phone)) return;
    const std::string& phone = *environment.phone;
    std::string spaced;
    for (const char c : phone)
        spaced += c == ' ' ? std::string(" ") : std::string{c, ' '};
    check_padded(texts.spaced_phone_number.view(), spaced);
    const std::string national = phone.substr(phone.find(' ') + 1);
    check_padded(texts.ring_now_line.view(), " RING NOW - " + national + " : The Quillmoor BBS");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto values = values_of(std::string_view(reinterpret_cast<const char*>(data), size), 3);
    const ContactEnvironment environment{values[0], values[1], values[2]};
    const auto settings = advert::parse_contact_settings(environment);
    if (settings.ok()) {
        check_texts(*settings, environment);
    } else {
        check_refusal(settings.error().text, environment);
    }
    return 0;
}
