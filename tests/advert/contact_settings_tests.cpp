// The board's contact settings: the forms each variable takes, the texts made from them in the
// layout's forms and lengths, and the built-in texts when nothing is set.

#include "advert/contact_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace advert {
namespace {

TEST(ContactSettings, UnsetOrEmptyKeepTheBuiltInTexts) {
    for (const ContactEnvironment& environment :
         {ContactEnvironment{}, ContactEnvironment{.phone = "", .fidonet = "", .ranet = ""}}) {
        const ContactSettings settings = parse_contact_settings(environment);
        ASSERT_TRUE(settings.ok()) << settings.error().text;
        EXPECT_EQ(settings->spaced_phone_number.view(), "+ 4 4  0 1 6 3 2  9 6 0 1 2 3 ");
        EXPECT_EQ(settings->network_line.view(), " Fido 2:250/999 RANet 88:4401/999 ");
        EXPECT_EQ(settings->ring_now_line.view(), " RING NOW - 01632 960123 : The Quillmoor BBS");
    }
}

TEST(ContactSettings, ThePhoneNumberMakesTheSpacedNumberAndTheRingNowLine) {
    const ContactSettings settings = parse_contact_settings({.phone = "+31 07153 120456"});
    ASSERT_TRUE(settings.ok()) << settings.error().text;
    EXPECT_EQ(settings->spaced_phone_number.view(), "+ 3 1  0 7 1 5 3  1 2 0 4 5 6 ");
    EXPECT_EQ(settings->ring_now_line.view(), " RING NOW - 07153 120456 : The Quillmoor BBS");
    EXPECT_EQ(settings->network_line.view(), " Fido 2:250/999 RANet 88:4401/999 ");
}

TEST(ContactSettings, EachNodeAddressTakesItsPlaceInTheNetworkLine) {
    struct Case {
        ContactEnvironment environment;
        const char* line;
    };
    for (const Case& c : {
             Case{{.fidonet = "1:234/567"}, " Fido 1:234/567 RANet 88:4401/999 "},
             Case{{.ranet = "7:12345/678"}, " Fido 2:250/999 RANet 7:12345/678 "},
             Case{{.fidonet = "2:5020/12", .ranet = "100:200/300"},
                  " Fido 2:5020/12 RANet 100:200/300 "},
         }) {
        const ContactSettings settings = parse_contact_settings(c.environment);
        ASSERT_TRUE(settings.ok()) << settings.error().text;
        EXPECT_EQ(settings->network_line.view(), c.line);
        EXPECT_EQ(settings->ring_now_line.view(), kBuiltInContact.ring_now_line.view());
    }
}

TEST(ContactSettings, OnlyTheFormsOfTheLayoutAreTaken) {
    struct Case {
        const char* value;
        bool phone, fidonet, ranet;
    };
    const Case cases[] = {
        {"+44 01632 960123", true, false, false},
        {"+00 00000 000000", true, false, false},
        {"2:250/999", false, true, false},
        {"88:4401/999", false, false, true},
        {"1:1/1234567", false, false, true},
        {"1234567:1/1", false, false, true},
        // too short and too long
        {"+44 01632 96012", false, false, false},
        {"+44 01632 9601234", false, false, false},
        {"+4 01632 960123", false, false, false},
        {"+444 01632 960123", false, false, false},
        {"+44 0163 2960123", false, false, false},
        {"2:250/99", false, false, false},
        {"2:250/9999", false, false, false},
        {"88:4401/99", false, false, false},
        {"88:4401/9999", false, false, false},
        // letters and other characters
        {"+44 O1632 960123", false, false, false},
        {"+44 01632 96O123", false, false, false},
        {"+44-01632-960123", false, false, false},
        {"044 01632 960123", false, false, false},
        {"+44 01632\t960123", false, false, false},
        {"2:250/99a", false, false, false},
        {"2:25O/999", false, false, false},
        {"2:250.999", false, false, false},
        {"2:+50/999", false, false, false},
        {"88 4401/99", false, false, false},
        // a missing part
        {"+44  960123", false, false, false},
        {"+ 01632 960123", false, false, false},
        {"2:/2509999", false, false, false},
        {":2250/9999", false, false, false},
        {"22250/9999", false, false, false},
        {"2:2509/", false, false, false},
        {"2:250999/", false, false, false},
        {"88/4401:999", false, false, false},
        {"884401/9999", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_phone_number(c.value), c.phone) << c.value;
        EXPECT_EQ(is_node_address(c.value, kFidoNetAddressLength), c.fidonet) << c.value;
        EXPECT_EQ(is_node_address(c.value, kRaNetAddressLength), c.ranet) << c.value;
    }
}

TEST(ContactSettings, ABadValueIsOneLineThatNamesTheVariableAndTheForm) {
    struct Case {
        ContactEnvironment environment;
        std::string variable;
        std::string form;
    };
    for (const Case& c : {
             Case{{.phone = "01632 960123"}, "ADVERT_PHONE", "+CC AAAAA LLLLLL"},
             Case{{.phone = "+44 01632 960123\n\x1b[2J"}, "ADVERT_PHONE", "+CC AAAAA LLLLLL"},
             Case{{.fidonet = "2:250/99"}, "ADVERT_FIDONET", "zone:net/node in 9 characters"},
             Case{{.ranet = "2:250/999"}, "ADVERT_RANET", "zone:net/node in 11 characters"},
             Case{{.phone = "+44 01632 960123", .fidonet = "x"}, "ADVERT_FIDONET", "zone:net/node"},
         }) {
        const ContactSettings settings = parse_contact_settings(c.environment);
        ASSERT_FALSE(settings.ok()) << c.variable;
        EXPECT_EQ(settings.error().text.rfind(c.variable + ": ", 0), 0u) << settings.error().text;
        EXPECT_NE(settings.error().text.find(c.form), std::string::npos) << settings.error().text;
        for (const char byte : settings.error().text)
            EXPECT_GE(static_cast<unsigned char>(byte), 32) << settings.error().text;
    }
}

}  // namespace
}  // namespace advert
