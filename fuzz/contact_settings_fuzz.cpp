// Arbitrary values of ADVERT_PHONE, ADVERT_FIDONET, ADVERT_RANET, ADVERT_PHONE_NATIONAL and
// ADVERT_NETWORKS through the advert's contact settings: accepted, every text lies within its
// room, at its own place when it is no longer than the built-in one and centred on that place when
// it is, and holds the values given in their places, padded with blanks; a refusal is one line
// that begins with a variable that was set and quotes no value but the ones set.
//
// Input: the five values in turn, each ended by a NUL byte; a variable the input does not reach
// is unset.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "advert/contact/contact_settings.h"
#include "advert/contact/phone_number.h"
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
    if (given(environment.phone) && !advert::parse_phone_number(*environment.phone) &&
        !message.starts_with(std::string(advert::kPhoneVariable) + ": "))
        std::abort();
    if (!starts_with_variable(message, advert::kPhoneVariable, environment.phone) &&
        !starts_with_variable(message, advert::kPhoneNationalVariable,
                              environment.phone_national) &&
        !starts_with_variable(message, advert::kFidoNetVariable, environment.fidonet) &&
        !starts_with_variable(message, advert::kRaNetVariable, environment.ranet) &&
        !starts_with_variable(message, advert::kNetworksVariable, environment.networks))
        std::abort();
    for (const char c : message) {
        if (static_cast<unsigned char>(c) < 32) std::abort();
    }
    // The built-in board's addresses are never quoted: the line never mixes them with the sysop's.
    for (const std::string_view built_in : {"2:250/999", "88:4401/999"}) {
        const bool typed = [&] {
            for (const auto* value : {&environment.phone, &environment.fidonet, &environment.ranet,
                                      &environment.phone_national, &environment.networks}) {
                if (given(*value) && value->value().find(built_in) != std::string::npos)
                    return true;
            }
            return false;
        }();
        if (!typed && message.find('"' + std::string(built_in) + '"') != std::string::npos)
            std::abort();
    }
}

// `text` is `start` padded with blanks to at least `length` characters, and as long as `start`
// when that is longer; it starts at `column`, or centred on the built-in text's place.
void check_placed(const advert::PlacedText& text, const advert::TextRoom& room,
                  std::string_view start) {
    const std::string_view view = text.view();
    if (!view.starts_with(start)) std::abort();
    if (view.substr(start.size()).find_first_not_of(' ') != std::string_view::npos) std::abort();
    if (view.size() != std::max(start.size(), room.length)) std::abort();
    const int first = text.column, last = text.column + static_cast<int>(view.size()) - 1;
    if (first < room.first_column || last > room.last_column) std::abort();
    const int built_in_last = room.column + static_cast<int>(room.length) - 1;
    const int grown_left = room.column - first, grown_right = last - built_in_last;
    if (grown_left < 0 || grown_right < 0 || std::abs(grown_left - grown_right) > 1) std::abort();
}

void check_texts(const advert::ContactTexts& texts, const ContactEnvironment& environment) {
    if (given(environment.networks) || given(environment.fidonet) || given(environment.ranet)) {
        std::string line;
        if (!given(environment.networks)) {
            for (const auto& [label, value] : {std::tuple{" Fido ", environment.fidonet},
                                               std::tuple{" RANet ", environment.ranet}}) {
                if (given(value) && *value != advert::kNoNode) line += label + *value;
            }
        } else if (*environment.networks != advert::kNoNode) {
            // Each entry's label and address, with one blank before each.
            for (const char c : *environment.networks) {
                if (c != ' ' && c != ',')
                    line += c;
                else if (!line.empty() && line.back() != ' ')
                    line += ' ';
            }
            line = " " + line;
            while (line.ends_with(' '))
                line.pop_back();
        }
        check_placed(texts.network_line, advert::kNetworkLineRoom, line);
    }
    if (!given(environment.phone)) return;
    const std::string& phone = *environment.phone;
    check_placed(texts.spaced_phone_number, advert::kSpacedNumberRoom,
                 advert::spaced_phone_number(phone));
    const auto number = advert::parse_phone_number(phone);
    if (!number) std::abort();
    const std::string national = given(environment.phone_national)
                                     ? *environment.phone_national
                                     : advert::national_phone_number(*number);
    check_placed(texts.ring_now_line, advert::kRingNowLineRoom,
                 " RING NOW - " + national + " : The Quillmoor BBS");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto values = values_of(std::string_view(reinterpret_cast<const char*>(data), size), 5);
    const ContactEnvironment environment{values[0], values[1], values[2], values[3], values[4]};
    const auto settings = advert::parse_contact_settings(environment);
    if (settings.ok()) {
        check_texts(*settings, environment);
    } else {
        check_refusal(settings.error().text, environment);
    }
    return 0;
}
