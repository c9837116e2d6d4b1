// Arbitrary values of ADVERT_PHONE, ADVERT_FIDONET and ADVERT_RANET through the advert's contact
// settings: accepted, every text has its layout's length and form and holds the values given; a
// refusal is one line that names the first variable at fault.
//
// Input: the three values in turn, each ended by a NUL byte; a variable the input does not reach
// is unset.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "advert/contact_settings.h"
#include "environment_values.h"

namespace {

using advert::ContactEnvironment;

bool given(const std::optional<std::string>& value) {
    return value && !value->empty();
}

void check_refusal(const std::string& message, const ContactEnvironment& environment) {
    const char* first = nullptr;
    if (given(environment.phone) && !advert::is_phone_number(*environment.phone)) {
        first = advert::kPhoneVariable;
    } else if (given(environment.fidonet) &&
               !advert::is_node_address(*environment.fidonet, advert::kFidoNetAddressLength)) {
        first = advert::kFidoNetVariable;
    } else if (given(environment.ranet) &&
               !advert::is_node_address(*environment.ranet, advert::kRaNetAddressLength)) {
        first = advert::kRaNetVariable;
    }
    if (first == nullptr) std::abort();
    if (message.rfind(std::string(first) + ": ", 0) != 0) std::abort();
    for (const char c : message) {
        if (static_cast<unsigned char>(c) < 32) std::abort();
    }
}

void check_texts(const advert::ContactTexts& texts, const ContactEnvironment& environment) {
    const std::string_view spaced = texts.spaced_phone_number.view();
    const std::string_view network = texts.network_line.view();
    const std::string_view ring = texts.ring_now_line.view();
    if (!network.starts_with(" Fido ") || network.substr(15, 7) != " RANet " ||
        !network.ends_with(' ') || !ring.starts_with(" RING NOW - ") ||
        !ring.ends_with(" : The Quillmoor BBS") || spaced[0] != '+')
        std::abort();
    if (given(environment.fidonet) && network.substr(6, 9) != *environment.fidonet) std::abort();
    if (given(environment.ranet) && network.substr(22, 11) != *environment.ranet) std::abort();
    if (given(environment.phone)) {
        const std::string& phone = *environment.phone;
        if (ring.substr(12, 12) != std::string_view(phone).substr(4)) std::abort();
        // Every character followed by a blank; each blank of the number is one blank more.
        std::string expected;
        for (const char c : phone)
            expected += c == ' ' ? std::string(" ") : std::string{c, ' '};
        if (spaced != expected) std::abort();
    }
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
