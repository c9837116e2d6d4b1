// The board's contact settings: the values each variable takes and the cells their texts fill on
// the machine's screens, a text longer than the built-in one centred on that one's place, the
// values refused for their form, for the room their text has or for two forms set at once, and the
// built-in texts when nothing is set.

#include "advert/contact/contact_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "advert/contact/network_list.h"
#include "advert/contact/phone_number.h"
#include "advert/run_sequence.h"
#include "advert/screen_image.h"
#include "advert_machine.h"
#include "pc/key_names.h"

namespace advert {
namespace {

using Screen = std::array<std::uint8_t, 4000>;

// A text and the column of its first cell.
struct Shown {
    int column;
    std::string_view text;
};

const Shown kBuiltInSpaced{26, "+ 4 4  0 1 6 3 2  9 6 0 1 2 3 "};
const Shown kBuiltInNetwork{20, " Fido 2:250/999 RANet 88:4401/999 "};
const Shown kBuiltInRingNow{15, " RING NOW - 01632 960123 : The Quillmoor BBS"};
const Shown kNoNetworks{20, "                                  "};

// The text cells of the framed screen, the contact screen and the closing line, from a whole run
// of the advert with `contact` on the test's machine.
struct Screens {
    Screen framed{}, contact{}, closing{};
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

const Screens& built_in_screens() {
    static const Screens screens = run_with(kBuiltInContact);
    return screens;
}

Screen blank_screen() {
    Screen screen;
    for (std::size_t i = 0; i < screen.size(); i += 2) {
        screen[i] = ' ';
        screen[i + 1] = 0x07;
    }
    return screen;
}

// `screen` with the cells of `old_text` on `row` given back to `under`'s and `text` written there
// in `attribute`: the screen the built-in run shows, with the board's text in place of its own.
Screen with_text(Screen screen, const Screen& under, int row, const Shown& old_text,
                 const Shown& text, std::uint8_t attribute) {
    for (std::size_t i = 0; i < old_text.text.size(); ++i) {
        const std::size_t at = testing::cell_offset(old_text.column + static_cast<int>(i), row);
        screen[at] = under[at];
        screen[at + 1] = under[at + 1];
    }
    for (std::size_t i = 0; i < text.text.size(); ++i) {
        const std::size_t at = testing::cell_offset(text.column + static_cast<int>(i), row);
        screen[at] = static_cast<std::uint8_t>(text.text[i]);
        screen[at + 1] = attribute;
    }
    return screen;
}

// Every cell of the three screens: the built-in run's, but for the board's texts in their places.
void expect_screens_show(const Screens& screens, const Shown& spaced, const Shown& network,
                         const Shown& ring_now) {
    const Screens& built_in = built_in_screens();
    const Screen blank = blank_screen();
    const Screen framed =
        with_text(built_in.framed, kScreenImage, 17, kBuiltInSpaced, spaced, 0x8C);
    const Screen contact =
        with_text(with_text(built_in.contact, blank, 16, kBuiltInNetwork, network, 0x03), blank, 5,
                  kBuiltInRingNow, ring_now, 0x8C);
    const Screen closing = with_text(built_in.closing, blank, 12, kBuiltInRingNow, ring_now, 0x8C);
    EXPECT_EQ(testing::differing_cells(screens.framed, framed), "") << "framed screen";
    EXPECT_EQ(testing::differing_cells(screens.contact, contact), "") << "contact screen";
    EXPECT_EQ(testing::differing_cells(screens.closing, closing), "") << "closing line";
}

TEST(ContactSettings, AcceptedValuesFillTheirTextsCellsOnEveryScreen) {
    struct Case {
        ContactEnvironment environment;
        Shown spaced;    // row 17 of the framed screen
        Shown network;   // row 16 of the contact screen
        Shown ring_now;  // row 5 of the contact screen, row 12 of the closing line
    };
    const Case cases[] = {
        {{}, kBuiltInSpaced, kBuiltInNetwork, kBuiltInRingNow},
        {{.phone = "", .fidonet = "", .ranet = "", .phone_national = "", .networks = ""},
         kBuiltInSpaced,
         kBuiltInNetwork,
         kBuiltInRingNow},
        {{.fidonet = "2:250/999", .ranet = "88:4401/999"},
         kBuiltInSpaced,
         kBuiltInNetwork,
         kBuiltInRingNow},
        {{.networks = "Fido 2:250/999, RANet 88:4401/999"},
         kBuiltInSpaced,
         kBuiltInNetwork,
         kBuiltInRingNow},
        // Numbers of many countries: groups of the local number, the trunk prefix 0.
        {{.phone = "+44 20 7946 0958"},
         {26, "+ 4 4  2 0  7 9 4 6  0 9 5 8  "},
         kBuiltInNetwork,
         {15, " RING NOW - 020 7946 0958 : The Quillmoor BBS"}},
        {{.phone = "+61 2 9876 5432"},
         {26, "+ 6 1  2  9 8 7 6  5 4 3 2    "},
         kBuiltInNetwork,
         {15, " RING NOW - 02 9876 5432 : The Quillmoor BBS"}},
        {{.phone = "+55 11 91234-5678"},
         {25, "+ 5 5  1 1  9 1 2 3 4 - 5 6 7 8 "},
         kBuiltInNetwork,
         {14, " RING NOW - 011 91234-5678 : The Quillmoor BBS"}},
        {{.phone = "+81 3 1234-5678"},
         {26, "+ 8 1  3  1 2 3 4 - 5 6 7 8   "},
         kBuiltInNetwork,
         {15, " RING NOW - 03 1234-5678 : The Quillmoor BBS"}},
        {{.phone = "+81 3 1234-5678", .phone_national = "03-1234-5678"},
         {26, "+ 8 1  3  1 2 3 4 - 5 6 7 8   "},
         kBuiltInNetwork,
         {15, " RING NOW - 03-1234-5678 : The Quillmoor BBS"}},
        // North America: no trunk prefix, or the sysop's own national form.
        {{.phone = "+1 555 123-4567", .fidonet = "1:234/5678", .ranet = "2:250/99"},
         {26, "+ 1  5 5 5  1 2 3 - 4 5 6 7   "},
         {20, " Fido 1:234/5678 RANet 2:250/99   "},
         {15, " RING NOW - 555 123-4567 : The Quillmoor BBS"}},
        {{.phone = "+1 555 123-4567", .phone_national = "(555) 123-4567"},
         {26, "+ 1  5 5 5  1 2 3 - 4 5 6 7   "},
         kBuiltInNetwork,
         {14, " RING NOW - (555) 123-4567 : The Quillmoor BBS"}},
        {{.phone = "+49 30 1234567"},
         {26, "+ 4 9  3 0  1 2 3 4 5 6 7     "},
         kBuiltInNetwork,
         {15, " RING NOW - 030 1234567 : The Quillmoor BBS "}},
        // An area code that has its 0 already keeps it, and gets no other.
        {{.phone = "+49 030 12345678"},
         {26, "+ 4 9  0 3 0  1 2 3 4 5 6 7 8 "},
         kBuiltInNetwork,
         {15, " RING NOW - 030 12345678 : The Quillmoor BBS"}},
        {{.phone = "+44 01632 960123"}, kBuiltInSpaced, kBuiltInNetwork, kBuiltInRingNow},
        {{.phone = "+39 06 6988 4321"},
         {26, "+ 3 9  0 6  6 9 8 8  4 3 2 1  "},
         kBuiltInNetwork,
         {15, " RING NOW - 06 6988 4321 : The Quillmoor BBS"}},
        // Russia's trunk prefix is 8.
        {{.phone = "+7 495 123-45-67", .phone_national = "8 495 123-45-67"},
         {26, "+ 7  4 9 5  1 2 3 - 4 5 - 6 7 "},
         kBuiltInNetwork,
         {14, " RING NOW - 8 495 123-45-67 : The Quillmoor BBS"}},
        {{.phone = "+358 9 1234"},
         {26, "+ 3 5 8  9  1 2 3 4           "},
         kBuiltInNetwork,
         {15, " RING NOW - 09 1234 : The Quillmoor BBS     "}},
        // The longest numbers: 15 digits, a hyphen between each two of the local number's.
        {{.phone = "+1 2 3-4-5-6-7-8-9-0-1-2-3-4-5"},
         {12, "+ 1  2  3 - 4 - 5 - 6 - 7 - 8 - 9 - 0 - 1 - 2 - 3 - 4 - 5 "},
         kBuiltInNetwork,
         {8, " RING NOW - 2 3-4-5-6-7-8-9-0-1-2-3-4-5 : The Quillmoor BBS"}},
        {{.phone = "+999 1 2-3-4-5-6-7-8-9-0-1-2"},
         {14, "+ 9 9 9  1  2 - 3 - 4 - 5 - 6 - 7 - 8 - 9 - 0 - 1 - 2 "},
         kBuiltInNetwork,
         {9, " RING NOW - 01 2-3-4-5-6-7-8-9-0-1-2 : The Quillmoor BBS"}},
        // The networks' own labels, in the sysop's order; the built-in ones go.
        {{.networks = "fsxNet 21:1/100, Fido 2:5020/1042.5"},
         kBuiltInSpaced,
         {20, " fsxNet 21:1/100 Fido 2:5020/1042.5"},
         kBuiltInRingNow},
        {{.networks = "  fsxNet   21:1/100@fsxnet ,Fido 2:5020/1042.5@fidonet,RANet 88:4401/999  "},
         kBuiltInSpaced,
         {3, " fsxNet 21:1/100@fsxnet Fido 2:5020/1042.5@fidonet RANet 88:4401/999"},
         kBuiltInRingNow},
        {{.networks = "AmigaNet 39:170/1"},
         kBuiltInSpaced,
         {20, " AmigaNet 39:170/1                "},
         kBuiltInRingNow},
        {{.networks = "-"}, kBuiltInSpaced, kNoNetworks, kBuiltInRingNow},
        // A named network alone shows alone.
        {{.fidonet = "2:5020/1042.5"},
         kBuiltInSpaced,
         {20, " Fido 2:5020/1042.5               "},
         kBuiltInRingNow},
        {{.ranet = "88:4401/1"},
         kBuiltInSpaced,
         {20, " RANet 88:4401/1                  "},
         kBuiltInRingNow},
        {{.fidonet = "2:5020/1042.5", .ranet = "88:4401/999"},
         kBuiltInSpaced,
         {19, " Fido 2:5020/1042.5 RANet 88:4401/999"},
         kBuiltInRingNow},
        // Points; the last blank goes when the two addresses need it.
        {{.fidonet = "2:5020/1.7", .ranet = "88:4401/9.1"},
         kBuiltInSpaced,
         {20, " Fido 2:5020/1.7 RANet 88:4401/9.1"},
         kBuiltInRingNow},
        // A network left out.
        {{.fidonet = "-", .ranet = "88:4401/999"},
         kBuiltInSpaced,
         {20, " RANet 88:4401/999                "},
         kBuiltInRingNow},
        {{.fidonet = "2:250/99", .ranet = "-"},
         kBuiltInSpaced,
         {20, " Fido 2:250/99                    "},
         kBuiltInRingNow},
        {{.fidonet = "-"}, kBuiltInSpaced, kNoNetworks, kBuiltInRingNow},
        {{.fidonet = "-", .ranet = "-"}, kBuiltInSpaced, kNoNetworks, kBuiltInRingNow},
    };
    for (const Case& c : cases) {
        const bbs::MessageResult<ContactTexts> settings = parse_contact_settings(c.environment);
        ASSERT_TRUE(settings.ok()) << settings.error().text;
        SCOPED_TRACE(std::string(c.spaced.text) + "|" + std::string(c.network.text) + "|" +
                     std::string(c.ring_now.text));
        expect_screens_show(run_with(*settings), c.spaced, c.network, c.ring_now);
    }
}

TEST(ContactSettings, ALongerTextGrowsToBothSidesOfItsPlaceUpToItsRoom) {
    struct Case {
        TextRoom room;
        std::size_t length;
        int column;  // 0: refused
    };
    for (const Case& c : {
             // The framed screen's number: columns 26 to 55 of 8 to 72, inside the frame.
             Case{kSpacedNumberRoom, 1, 26},
             Case{kSpacedNumberRoom, 30, 26},
             Case{kSpacedNumberRoom, 31, 25},
             Case{kSpacedNumberRoom, 32, 25},
             Case{kSpacedNumberRoom, 64, 9},
             Case{kSpacedNumberRoom, 65, 8},
             Case{kSpacedNumberRoom, 66, 0},
             // The contact screen's lines keep columns 1, 2, 79 and 80 free.
             Case{kNetworkLineRoom, 34, 20},
             Case{kNetworkLineRoom, 35, 20},
             Case{kNetworkLineRoom, 36, 19},
             Case{kNetworkLineRoom, 68, 3},
             Case{kNetworkLineRoom, 69, 3},
             Case{kNetworkLineRoom, 70, 0},
             Case{kRingNowLineRoom, 44, 15},
             Case{kRingNowLineRoom, 45, 15},
             Case{kRingNowLineRoom, 46, 14},
             Case{kRingNowLineRoom, 69, 3},
             Case{kRingNowLineRoom, 70, 0},
         }) {
        const std::string text(c.length, 'x');
        const auto placed = place_text(c.room, text);
        SCOPED_TRACE(std::to_string(c.room.column) + " " + std::to_string(c.length));
        ASSERT_EQ(placed.has_value(), c.column != 0);
        if (!placed) continue;
        EXPECT_EQ(placed->column, c.column);
        EXPECT_EQ(placed->view(),
                  text + std::string(c.room.length - std::min(c.length, c.room.length), ' '));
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
        {"+44 20 7946 0958", true, false},
        {"+7 495 123-45-67", true, false},
        {"+1 555 1 2 3 4 5 6 7 8 9", true, false},
        {"2:250/999", false, true},
        {"88:4401/99.1", false, true},
        {"21:1/100@fsxnet", false, true},
        {"2:5020/1042.5@fido-net.org", false, true},
        // parts too long or missing
        {"+4444 01632 960123", false, false},
        {"+44 0163 2960 1234 5678", false, false},  // 16 digits
        {"+44  960123", false, false},
        {"+ 01632 960123", false, false},
        {"+44 01632 ", false, false},
        {"+44 01632", false, false},
        {"2:/250", false, false},
        {":2/250", false, false},
        {"2:250/", false, false},
        {"2:250/999.", false, false},
        {"2:250", false, false},
        {"2:250/999@", false, false},
        {"@fsxnet", false, false},
        // dashes and blanks out of place
        {"+1 555 -1234567", false, false},
        {"+1 555 1234567-", false, false},
        {"+1 555 123--4567", false, false},
        {"+1 555 123- 4567", false, false},
        {"+1 555 123  4567", false, false},
        {"+1-555 1234567", false, false},
        {"+1 555-123 4567", false, false},
        {"+1  555 1234567", false, false},
        {" +1 555 1234567", false, false},
        {"+1 555 1234567 ", false, false},
        // letters and other characters
        {"+44 O1632 960123", false, false},
        {"044 01632 960123", false, false},
        {"+44 01632\t960123", false, false},
        {"+44 01632 960123\n\x1b[2J", false, false},
        {"+44 01632 96\xd9\xa0"
         "123",
         false, false},
        {"2:250/99a", false, false},
        {"2:250.999", false, false},
        {"2:+50/999", false, false},
        {"88/4401:999", false, false},
        {"2:250/99.1.2", false, false},
        {"2:250/9-99", false, false},
        {"2:250/999@-fido", false, false},
        {"2:250/999@fido net", false, false},
        {"2:250/999@fido\x1b[2J", false, false},
        {"-", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_phone_number(c.value).has_value(), c.phone) << c.value;
        EXPECT_EQ(is_node_address(c.value), c.node) << c.value;
    }
    for (const auto& [national, accepted] : {
             std::pair{"03-1234-5678", true},
             std::pair{"(555) 123-4567", true},
             std::pair{"8 495 123-45-67", true},
             std::pair{"0", true},
             std::pair{"", false},
             std::pair{"()-", false},
             std::pair{" 555 123", false},
             std::pair{"555 123 ", false},
             std::pair{"555  123", false},
             std::pair{"555/123", false},
             std::pair{"+44 20 7946 0958", false},
             std::pair{"555 123\r\n", false},
         }) {
        EXPECT_EQ(is_national_phone_number(national), accepted) << national;
    }
    for (const auto& [label, accepted] : {
             std::pair{"Fido", true},
             std::pair{"fsxNet", true},
             std::pair{"ZeroNet2", true},
             std::pair{"", false},
             std::pair{"fsx-Net", false},
             std::pair{"fsx Net", false},
             std::pair{"Fido:", false},
             std::pair{"Fid\xc3\xb6", false},
         }) {
        EXPECT_EQ(is_network_label(label), accepted) << label;
    }
}

TEST(ContactSettings, ARefusalIsOneLineThatNamesTheVariableAndTheFormTheRoomOrWhatToSet) {
    const std::string kLongNational = "(0) 1234 5678 9012 3456 7890 1234 5678";  // 38 characters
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
             Case{{.phone = "+44 1234 5678 9012 3456"},
                  "ADVERT_PHONE: \"+44 1234 5678 9012 3456\" ",
                  "at most 15 digits"},
             Case{{.fidonet = "2:250"}, "ADVERT_FIDONET: \"2:250\" ", "zone:net/node"},
             Case{{.phone = "+44 01632 960123", .ranet = "x"},
                  "ADVERT_RANET: \"x\" ",
                  "networks of other names are set in ADVERT_NETWORKS"},
             // The national form the sysop gives.
             Case{{.phone = "+81 3 1234-5678", .phone_national = "03/1234/5678"},
                  "ADVERT_PHONE_NATIONAL: \"03/1234/5678\" ",
                  "digits, single blanks, hyphens and parentheses"},
             Case{{.phone_national = "03-1234-5678"},
                  "ADVERT_PHONE_NATIONAL gives the national form",
                  "in ADVERT_PHONE as well"},
             Case{{.phone = "+1 555 123-4567", .phone_national = kLongNational},
                  "ADVERT_PHONE_NATIONAL: \"" + kLongNational + "\" does not fit the ring-now line",
                  "it would take 70 characters, and there is room for 69"},
             // Lists of networks.
             Case{{.networks = "fsxNet 21:1/100; Fido 2:5020/1042.5"},
                  "ADVERT_NETWORKS: \"fsxNet 21:1/100; Fido 2:5020/1042.5\" is not a list",
                  "its entry \"fsxNet 21:1/100; Fido 2:5020/1042.5\" is not LABEL ADDRESS"},
             Case{{.networks = "fsxNet 21:1/100, Fido"},
                  "ADVERT_NETWORKS: \"fsxNet 21:1/100, Fido\" is not a list",
                  "its entry \"Fido\" is not LABEL ADDRESS"},
             Case{{.networks = "fsxNet 21:1/100,"},
                  "ADVERT_NETWORKS: \"fsxNet 21:1/100,\" is not a list",
                  "it has an empty entry"},
             Case{{.networks = "Fido\x1b[2J 2:250/99"},
                  "ADVERT_NETWORKS: \"Fido\\x1b[2J 2:250/99\" is not a list",
                  "its entry \"Fido\\x1b[2J 2:250/99\""},
             Case{
                 {.networks = "FidoNetworkOfTheWholeWorld 2:5020/1042.5@fidonet, fsxNet "
                              "21:1/100@fsxnet"},
                 "ADVERT_NETWORKS: \"FidoNetworkOfTheWholeWorld",
                 "does not fit the contact screen's network line: it would take 72 characters, and "
                 "there is room for 69 (centred where the line stands, 2 columns free at each "
                 "edge of the screen)"},
             // Both forms at once name what to set instead and quote nothing.
             Case{{.fidonet = "2:5020/1042.5", .networks = "fsxNet 21:1/100"},
                  "ADVERT_NETWORKS and ADVERT_FIDONET: set one form",
                  "ADVERT_NETWORKS alone, listing every network, or ADVERT_FIDONET and "
                  "ADVERT_RANET without it"},
             Case{{.fidonet = "-", .ranet = "-", .networks = "-"},
                  "ADVERT_NETWORKS and ADVERT_FIDONET and ADVERT_RANET: set one form",
                  "not both"},
             // The named forms' room: only the values the sysop set are quoted.
             Case{{.fidonet = "12345:12345/12345.12345@fidonet",
             .ranet = "12345:12345/12345.12345@ranet"},
                  "ADVERT_FIDONET and ADVERT_RANET: \"12345:12345/12345.12345@fidonet\" and "
                  "\"12345:12345/12345.12345@ranet\" do not fit the contact screen's "
                  "network line",
                  "it would take 73 characters, and there is room for 69"},
             Case{{.ranet = "1234567890:1234567890/1234567890.1234567890@ranet.net.org.example"},
                  "ADVERT_RANET: \"1234567890:1234567890/1234567890.1234567890@ranet.net.org."
                  "example\" does not fit",
                  "it would take 72 characters"},
         }) {
        const bbs::MessageResult<ContactTexts> settings = parse_contact_settings(c.environment);
        ASSERT_FALSE(settings.ok()) << c.start;
        const std::string& message = settings.error().text;
        EXPECT_EQ(message.rfind(c.start, 0), 0u) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        for (const char byte : message)
            EXPECT_GE(static_cast<unsigned char>(byte), 32) << message;
        // The built-in board's addresses are the sysop's to replace, never to read about.
        EXPECT_EQ(message.find("2:250/999"), std::string::npos) << message;
        EXPECT_EQ(message.find("88:4401/999"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace advert
