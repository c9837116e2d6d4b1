#include "display/terminal/connection/telnet_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "display/terminal/connection/connection_input.h"

namespace display::terminal::connection {
namespace {

// Bytes written with the telnet codes by name, so that cases read as the protocol does.
constexpr char kIac = '\xff';
constexpr char kWill = '\xfb';
constexpr char kWont = '\xfc';
constexpr char kDo = '\xfd';
constexpr char kDont = '\xfe';
constexpr char kSb = '\xfa';
constexpr char kSe = '\xf0';
constexpr char kEcho = 1;
constexpr char kSga = 3;
constexpr char kTtype = 24;
constexpr char kNaws = 31;

std::string command(char verb, char option) {
    return {kIac, verb, option};
}

std::string naws(std::string size_bytes) {
    return std::string{kIac, kSb, kNaws} + size_bytes + std::string{kIac, kSe};
}

const std::string kOffer =
    command(kWill, kEcho) + command(kWill, kSga) + command(kDo, kSga) + command(kDo, kNaws);

// The caller's bytes through the connection's input, as the display reads them; what the session
// answers.
struct Caller {
    explicit Caller(TelnetMode mode) : input(mode) {}
    std::string sends(const std::string& bytes) {
        input.take({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        std::string answers;
        input.telnet().move_answers(answers);
        return answers;
    }
    ConnectionInput input;
    const KeyQueue& keys = input.keys();
};

TEST(TelnetSession, OnOffersEchoAndSuppressGoAheadAndAsksForTheWindowSize) {
    Caller caller(TelnetMode::On);
    EXPECT_TRUE(caller.input.telnet().active());
    EXPECT_EQ(caller.sends(""), kOffer);
}

TEST(TelnetSession, AnswersEachRequestOnceAndRefusesWhatItDoesNotDo) {
    struct Case {
        std::string from_caller;
        std::string answer;
    };
    const Case cases[] = {
        // The acknowledgements of the offer are not answered, nor their repetitions.
        {command(kDo, kEcho) + command(kDo, kSga) + command(kWill, kSga) + command(kWill, kNaws),
         ""},
        {command(kDo, kEcho) + command(kDo, kEcho), ""},
        // Options nobody offered are refused, each time asked.
        {command(kDo, kTtype), command(kWont, kTtype)},
        {command(kWill, kTtype) + command(kWill, kTtype),
         command(kDont, kTtype) + command(kDont, kTtype)},
        {command(kWill, kEcho), command(kDont, kEcho)},  // the caller's echo would show keys twice
        {command(kDo, kNaws), command(kWont, kNaws)},
        // A refusal of an offer is taken without an answer; of what is off, too.
        {command(kDont, kEcho) + command(kWont, kNaws), ""},
        {command(kDont, kTtype) + command(kWont, kTtype), ""},
        // Switched on, then off: the switch off is confirmed once, and a new request is granted.
        {command(kDo, kEcho) + command(kDont, kEcho) + command(kDont, kEcho) + command(kDo, kEcho),
         command(kWont, kEcho) + command(kWill, kEcho)},
    };
    for (const Case& c : cases) {
        Caller caller(TelnetMode::On);
        caller.sends("");
        EXPECT_EQ(caller.sends(c.from_caller), c.answer);
        EXPECT_TRUE(caller.keys.empty());
    }
}

TEST(TelnetSession, AutoStartsAtTheCallersFirstCommandAndOffNeverAnswers) {
    Caller automatic(TelnetMode::Auto);
    EXPECT_EQ(automatic.sends("ab\xff\xff"), "");  // a data byte 255 is no command
    EXPECT_FALSE(automatic.input.telnet().active());
    EXPECT_EQ(automatic.sends(command(kWill, kNaws)), kOffer);
    EXPECT_TRUE(automatic.input.telnet().active());

    Caller off(TelnetMode::Off);
    EXPECT_EQ(off.sends(command(kDo, kTtype) + command(kWill, kNaws) + naws({0, 80, 0, 25})), "");
    EXPECT_FALSE(off.input.telnet().active());
    EXPECT_FALSE(off.input.telnet().window().has_value());
    EXPECT_EQ(off.keys.size(), 0u);
}

// Over a link that speaks no telnet a byte 255 is a caller's data: only a negotiation or a
// subnegotiation is taken for the caller's telnet client.
TEST(TelnetSession, AutoStartsOnlyAtANegotiation) {
    const std::string not_negotiations[] = {"\xff\x61", "\xff\xf1", "\xff\xf6", "\xff\xf0"};
    for (const std::string& bytes : not_negotiations) {
        Caller caller(TelnetMode::Auto);
        EXPECT_EQ(caller.sends(bytes + "q"), "");
        EXPECT_FALSE(caller.input.telnet().active());
    }
    for (const std::string& negotiation : {command(kDo, kTtype), command(kDont, kEcho),
                                           command(kWont, kNaws), naws({0, 80, 0, 25})}) {
        Caller caller(TelnetMode::Auto);
        EXPECT_NE(caller.sends(negotiation), "");
        EXPECT_TRUE(caller.input.telnet().active());
    }
}

TEST(TelnetSession, WindowSizeComesFromNawsWithItsDoubled255) {
    struct Case {
        std::string from_caller;
        std::optional<TelnetWindow> window;
    };
    const Case cases[] = {
        {naws({0, 80, 0, 25}), TelnetWindow{80, 25}},
        {naws({1, 0, 0, 50}), TelnetWindow{256, 50}},
        {naws({0, kIac, kIac, 0, 24}), TelnetWindow{255, 24}},
        {naws({0, 0, 0, 0}), std::nullopt},       // the client does not know
        {naws({0, 80, 0}), std::nullopt},         // too short
        {naws({0, 80, 0, 25, 7}), std::nullopt},  // too long
        {std::string{kIac, kSb, kTtype, 0, 'x', kIac, kSe}, std::nullopt},
    };
    for (const Case& c : cases) {
        Caller caller(TelnetMode::On);
        caller.sends(c.from_caller + "q");
        EXPECT_EQ(caller.input.telnet().window(), c.window);
        EXPECT_EQ(caller.input.telnet().take_window_change(), c.window.has_value());
        EXPECT_EQ(caller.keys.size(), 1u) << "the key after the command";
    }
    Caller resized(TelnetMode::On);
    resized.sends(naws({0, 80, 0, 25}));
    EXPECT_TRUE(resized.input.telnet().take_window_change());
    resized.sends(naws({0, 80, 0, 25}));
    EXPECT_FALSE(resized.input.telnet().take_window_change()) << "the same size again";
    resized.sends(naws({0, 60, 0, 20}));
    EXPECT_TRUE(resized.input.telnet().take_window_change());
    EXPECT_EQ(resized.input.telnet().window(), (TelnetWindow{60, 20}));
}

TEST(TelnetSession, DataBytes255AreDoubledAndACarriageReturnIsFollowedByNul) {
    using namespace std::string_literals;
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"a\xff\xff"
         "b\xff"s,
         "a\xff\xff\xff\xff"
         "b\xff\xff"s},
        {"\r\x1b[5C\r\n"s, "\r\0\x1b[5C\r\0\n"s},
        {"\xff\r\r\xff"s, "\xff\xff\r\0\r\0\xff\xff"s},
    };
    for (const auto& [data, sent] : cases) {
        std::string out = "x";
        TelnetSession::append_as_data(data, out);
        EXPECT_EQ(out, "x" + sent);
    }
}

// An attacker's stream of commands: every answer is a refusal of three bytes for a request of at
// least three, so the answers never outgrow what was sent, and no key comes of it.
TEST(TelnetSession, AFloodOfRequestsGetsNoMoreBackThanItSent) {
    Caller caller(TelnetMode::On);
    caller.sends("");
    std::string flood;
    for (int option = 0; option < 256; ++option) {
        for (const char verb : {kWill, kWont, kDo, kDont})
            flood += command(verb, static_cast<char>(option));
        flood += std::string{kIac, kSb, static_cast<char>(option), kIac, kIac, kIac, kSe};
    }
    EXPECT_LE(caller.sends(flood).size(), flood.size());
    EXPECT_TRUE(caller.keys.empty());
}

}  // namespace
}  // namespace display::terminal::connection
