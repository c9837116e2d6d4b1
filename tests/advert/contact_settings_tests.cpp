// The board's contact settings: the values each variable takes and the cells their texts fill on
// the machine's screens, the values refused for their form or for the room their text has, and the
// built-in texts when nothing is set.

#include "advert/contact_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "advert/run_sequence.h"
#include "advert_machine.h"
#include "pc/key_names.h"

namespace advert {
namespace {

constexpr char kBuiltInSpaced[] = "+ 4 4  0 1 6 3 2  9 6 0 1 2 3 ";
constexpr char kBuiltInNetwork[] = " Fido 2:250/999 RANet 88:4401/999 ";
constexpr char kBuiltInRingNow[] = " RING NOW - 01632 960123 : The Quillmoor BBS";

// The text cells of the framed screen, the contact screen and the closing line, from a whole run
// of the advert with `contact` on the test's machine.
struct Screens {
    std::array<std::uint8_t, 4000> framed{}, contact{}, closing{};
};

Screens run_with(const ContactTexts& contact) {
    testing::AdvertMachine machine;
    machine.display.press_at_ms(6000, pc::kKeyEnter);
    machine.display.press_at_ms(12500, pc::kKeyEnter);
    machine.display.press_at_ms(14000, pc::kKeyEnter);
    Screens screens;
    machine.display.on_frame = [&](const pc::VisibleState& state) {
        const std::uint64_t ms = state.time_us / 1000;
        if (ms >= 5200 && ms < 5300) std::copy_n(state.text.begin(), 4000, screens.framed.begin());
        if (ms >= 11500 && ms < 11600)
            std::copy_n(state.text.begin(), 4000, screens.contact.begin());
    };
    run_advert_with(machine.pc, contact);
    std::copy_n(machine.pc.text_memory().begin(), 4000, screens.closing.begin());
    return screens;
}

// The characters of `length` cells from (column, row), each of them in `attribute`.
std::string cells_text(const std::array<std::uint8_t, 4000>& text, int column, int row,
                       std::size_t length, std::uint8_t attribute) {
    std::string characters;
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t offset = testing::cell_offset(column + static_cast<int>(i), row);
        characters += static_cast<char>(text[offset]);
        EXPECT_EQ(text[offset + 1], attribute) << "cell " << column + i << ", " << row;
    }
    return characters;
}

TEST(ContactSettings, AcceptedValuesFillTheirTextsCellsOnEveryScreen) {
    struct Case {
        ContactEnvironment environment;
        const char* spaced;    // row 17 from column 26, 30 cells
        const char* network;   // row 16 from column 20, 34 cells
        const char* ring_now;  // rows 5 and 12 from column 15, 44 cells
    };
    const Case cases[] = {
        {{}, kBuiltInSpaced, kBuiltInNetwork, kBuiltInRingNow},
        {{.phone = "", .fidonet = "", .ranet = ""},
         kBuiltInSpaced,
         kBuiltInNetwork,
         kBuiltInRingNow},
        {{.fidonet = "2:250/999", .ranet = "88:4401/999"},
         kBuiltInSpaced,
         kBuiltInNetwork,
         kBuiltInRingNow},
        // North America: a one-digit country code, a dash in the local number.
        {{.phone = "+1 555 123-4567", .fidonet = "1:234/5678", .ranet = "2:250/99"},
         "+ 1  5 5 5  1 2 3 - 4 5 6 7   ",
         " Fido 1:234/5678 RANet 2:250/99   ",
         " RING NOW - 555 123-4567 : The Quillmoor BBS"},
        {{.phone = "+49 030 12345678"},
         "+ 4 9  0 3 0  1 2 3 4 5 6 7 8 ",
         kBuiltInNetwork,
         " RING NOW - 030 12345678 : The Quillmoor BBS"},
        {{.phone = "+358 9 1234"},
         "+ 3 5 8  9  1 2 3 4           ",
         kBuiltInNetwork,
         " RING NOW - 9 1234 : The Quillmoor BBS      "},
        // Points; the last blank goes when the two addresses need it.
        {{.fidonet = "2:5020/1.7", .ranet = "88:4401/9.1"},
         kBuiltInSpaced,
         " Fido 2:5020/1.7 RANet 88:4401/9.1",
         kBuiltInRingNow},
        {{.fidonet = "1:1/1", .ranet = "12345:1234/5678"},
         kBuiltInSpaced,
         " Fido 1:1/1 RANet 12345:1234/5678 ",
         kBuiltInRingNow},
        // A network left out.
        {{.fidonet = "-"}, kBuiltInSpaced, " RANet 88:4401/999                ", kBuiltInRingNow},
        {{.fidonet = "2:250/99", .ranet = "-"},
         kBuiltInSpaced,
         " Fido 2:250/99                    ",
         kBuiltInRingNow},
        {{.fidonet = "-", .ranet = "-"},
         kBuiltInSpaced,
         "                                  ",
         kBuiltInRingNow},
    };
    for (const Case& c : cases) {
        const ContactSettings settings = parse_contact_settings(c.environment);
        ASSERT_TRUE(settings.ok()) << settings.error().text;
        SCOPED_TRACE(c.spaced);
        const Screens screens = run_with(*settings);
        EXPECT_EQ(cells_text(screens.framed, 26, 17, 30, 0x8C), c.spaced);
        EXPECT_EQ(cells_text(screens.contact, 20, 16, 34, 0x03), c.network);
        EXPECT_EQ(cells_text(screens.contact, 15, 5, 44, 0x8C), c.ring_now);
        EXPECT_EQ(cells_text(screens.closing, 15, 12, 44, 0x8C), c.ring_now);
    }
}

TEST(ContactSettings, ValuesOfAnotherFormAreRefused) {
    struct Case {
        const char* value;
        bool phone, node;
    };
    const Case cases[] = {
        {"+44 01632 960123", true, false},
        {"+1 555 123-4567", true, false},
        {"+999 99999 9", true, false},
        {"2:250/999", false, true},
        {"88:4401/99.1", false, true},
        // parts too long or missing
        {"+4444 01632 960123", false, false},
        {"+44 016320 960123", false, false},
        {"+44  960123", false, false},
        {"+ 01632 960123", false, false},
        {"+44 01632 ", false, false},
        {"+44 01632", false, false},
        {"2:/250", false, false},
        {":2/250", false, false},
        {"2:250/", false, false},
        {"2:250/999.", false, false},
        {"2:250", false, false},
        // dashes and blanks out of place
        {"+1 555 -1234567", false, false},
        {"+1 555 1234567-", false, false},
        {"+1 555 12-34-567", false, false},
        {"+1 555 123--4567", false, false},
        {"+1-555 1234567", false, false},
        {"+1 555-123 4567", false, false},
        {"+1  555 1234567", false, false},
        {" +1 555 1234567", false, false},
        {"+1 555 1234567 ", false, false},
        {"+1 555 123 4567", false, false},
        // letters and other characters
        {"+44 O1632 960123", false, false},
        {"044 01632 960123", false, false},
        {"+44 01632\t960123", false, false},
        {"+44 01632 960123\n\x1b[2J", false, false},
        {"2:250/99a", false, false},
        {"2:250.999", false, false},
        {"2:+50/999", false, false},
        {"88/4401:999", false, false},
        {"2:250/99.1.2", false, false},
        {"2:250/9-99", false, false},
        {"-", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_phone_number(c.value), c.phone) << c.value;
        EXPECT_EQ(is_node_address(c.value), c.node) << c.value;
    }
}

TEST(ContactSettings, ARefusalIsOneLineThatNamesTheVariableAndTheFormOrTheRoom) {
    struct Case {
        ContactEnvironment environment;
        std::string start;  // the variables at fault and their values
        std::string reason;
    };
    for (const Case& c : {
             Case{{.phone = "01632 960123"}, "ADVERT_PHONE: \"01632 960123\" ", "+CC AREA LOCAL"},
             Case{{.phone = "+1 555 123\n\x1b[2J"},
                  "ADVERT_PHONE: \"+1 555 123\\x0a\\x1b[2J\" ",
                  "+CC AREA LOCAL"},
             Case{{.fidonet = "2:250"}, "ADVERT_FIDONET: \"2:250\" ", "zone:net/node"},
             Case{{.phone = "+44 01632 960123", .ranet = "x"},
                  "ADVERT_RANET: \"x\" ",
                  "zone:net/node"},
             // The ring-now line has 12 cells for "AREA LOCAL".
             Case{{.phone = "+1 5555 12345678"},
                  "ADVERT_PHONE: \"+1 5555 12345678\" ",
                  "room for 12 characters of the national form AREA LOCAL, and \"5555 "
                  "12345678\" has 13"},
             // The spaced number has 30 cells: 14 characters of "+CC AREA LOCAL" and its blanks.
             Case{{.phone = "+999 12345 123456"},
                  "ADVERT_PHONE: \"+999 12345 123456\" ",
                  "room for 14 characters of +CC AREA LOCAL, blanks not counted, and this one "
                  "has 15"},
             // The network line has 34 cells, 13 of them its labels and a blank.
             Case{{.fidonet = "1:234/5678", .ranet = "88:4401/9999"},
                  "ADVERT_FIDONET and ADVERT_RANET: \"1:234/5678\" and \"88:4401/9999\" do not fit",
                  "room for 21 characters of node addresses, and these have 22"},
             Case{{.ranet = "1234:56789/10111"},
                  "ADVERT_RANET: \"2:250/999\" and \"1234:56789/10111\" do not fit",
                  "room for 21 characters of node addresses, and these have 25"},
             Case{{.fidonet = "-", .ranet = "1234567:1234567/123456.12345"},
                  "ADVERT_RANET: \"1234567:1234567/123456.12345\" does not fit",
                  "room for 27 characters of node addresses, and this one has 28"},
         }) {
        const ContactSettings settings = parse_contact_settings(c.environment);
        ASSERT_FALSE(settings.ok()) << c.start;
        EXPECT_EQ(settings.error().text.rfind(c.start, 0), 0u) << settings.error().text;
        EXPECT_NE(settings.error().text.find(c.reason), std::string::npos) << settings.error().text;
        for (const char byte : settings.error().text)
            EXPECT_GE(static_cast<unsigned char>(byte), 32) << settings.error().text;
    }
}

}  // namespace
}  // namespace advert
