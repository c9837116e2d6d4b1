// A caller's bytes on the road of a call: a record whose NAME and CITY hold what a hostile caller
// may type, and a call that the mailer logged itself with the same bytes from a remote system,
// through zemfeed and zembran. The mailer's lines all survive, each report line stays one line
// with its columns, the bulletin shows no byte from a field that a terminal acts on, and the code
// page's picture characters come through as they are.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "zemfeed_fixture.h"

namespace bbs::feeder::testing {
namespace {

using namespace std::string_literals;

#ifdef ZEMBRAN_PATH
const std::string kZembran = ZEMBRAN_PATH;
#else
const std::string kZembran;
#endif

struct HostileCase {
    const char* name;
    friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
    std::string field;      // NAME and CITY of the record, and the mailer's own caller text
    std::string in_log;     // the field as zemfeed writes it to the log
    std::string shown;      // the field of the mailer's own call as the bulletin shows it
    std::string reported;   // the field of zemfeed's call as the bulletin shows it
    bool mailer_can_write;  // false when the bytes would end the mailer's own line or log
};

const std::string kSeparator = "\x1b[34m" + std::string(74, '\xC4') + "\r\n";

std::string mailer_line(std::string_view time, std::string_view text) {
    return joined({"23/06 ", time, " ", text, "\r\n"});
}

// A call the mailer logged itself, its caller and location given by a remote system.
std::string mailers_call(std::string_view field) {
    return joined({mailer_line("18:40:12", "  Incoming call: CONNECT 14400"),
                   mailer_line("18:40:14", "Remote caller detected"),
                   mailer_line("18:40:15", joined({"SysOp: ", field, ", a node"})),
                   mailer_line("18:40:15", joined({"System: ", field, ","}))});
}

std::string report_block(std::string_view logon, std::string_view baud, std::string_view name,
                         std::string_view city) {
    const std::string prefix = joined({"23/06 ", logon, ":RA "});
    return joined({"\r\n", prefix, "Zembran reports BBS call\r\n", prefix,
                   "  Incoming call: CONNECT ", baud, "\r\n", prefix, "Remote caller detected\r\n",
                   prefix, "SysOp: ", name, ",\r\n", prefix, "System: ", city, ",\r\n"});
}

// A bulletin row: the time, the speed, the caller in its 21 columns and the location.
std::string row(std::string_view time, std::string_view speed, std::string_view caller,
                std::string_view location) {
    const std::string caller_text = joined({": ", caller});
    return joined({"\x1b[36m     ", time, " : : ", speed, " : ", caller_text,
                   std::string(caller_text.size() < 20 ? 21 - caller_text.size() : 1, ' '),
                   " : :  ", location, "\r\n"});
}

std::string bulletin(const std::vector<std::string>& rows) {
    std::string text =
        "\x1b[?7h\x1b[40m\x1b[2J\x1b[40m\r\n"
        "\x1b[33m                          TODAYS INCOMING CALLERS\r\n"
        "\x1b[31m                                 23-6-1997\r\n" +
        kSeparator + "\x1b[32m       TIME         BAUD          CALLER               LOCATION\r\n" +
        kSeparator + "\r\n";
    for (const std::string& one : rows)
        text += one;
    return text + "\r\n\x1b[31m                            TOTAL CALLS TODAY = " +
           std::to_string(rows.size()) + "\r\n" + kSeparator +
           "\x1b[33m         ZEMBRAN - written at the Brimel BBS, 24hrs +44 1632 960789 \r\n" +
           kSeparator +
           "\r\n\x1b[255D\x1b[0;1;32mPress [\x1b[34mENTER\x1b[32m] to continue\x1b[0m "
           "\x1b[D\x01\r\n";
}

// The bytes of a row between its colour code and its line break that a terminal would act on.
std::string acted_on_bytes(std::string_view bulletin_file) {
    std::string found;
    for (std::size_t at = 0; (at = bulletin_file.find("\x1b[36m", at)) != std::string_view::npos;) {
        at += 5;
        const std::size_t end = bulletin_file.find("\r\n", at);
        for (char byte : bulletin_file.substr(at, end - at)) {
            const auto code = static_cast<unsigned char>(byte);
            if (code == 0 || (code >= 7 && code <= 15) || code == 26 || code == 27 || code == 127)
                found += byte;
        }
    }
    return found;
}

class HostileFields : public ZemfeedDirectory, public ::testing::WithParamInterface<HostileCase> {
  protected:
    void SetUp() override {
        if (kZembran.empty()) GTEST_SKIP() << "zembran is not built in this tree";
    }
};

TEST_P(HostileFields, LoseNoLineAndReachNoTerminal) {
    const HostileCase& c = GetParam();
    const std::string mailer_start = mailer_line("00:00:01", " Mailer started") +
                                     (c.mailer_can_write ? mailers_call(c.field) : std::string());
    const std::string mailer_later = mailer_line("18:48:00", " Outgoing call to 2:250/1");
    const std::string mailer_last = mailer_line("19:10:00", " Mailer idle");
    set_up({Call{.name = c.field, .city = c.field}});
    dir.write("mailer.log", mailer_start);
    dir.write("zembran.ctl", dos_lines({"mailer.log", "BULLETIN.ANS"}));

    ASSERT_EQ(run({.date = "1997-06-23 18:47:00"}).exit_code, 0);
    dir.append("mailer.log", mailer_later);
    dir.append(
        "LASTCALL.BBS",
        record_bytes(Call{.name = "Sam Smith", .city = "Leeds", .baud = 2400, .logon = "19:05"}));
    ASSERT_EQ(run({.date = "1997-06-23 19:06:00"}).exit_code, 0);
    dir.append("mailer.log", mailer_last);
    const RunOutcome listed = run_program(kZembran, dir, {.date = "1997-06-23 19:11:00"});
    ASSERT_EQ(listed.exit_code, 0) << listed.console;

    EXPECT_EQ(
        dir.read("mailer.log"),
        joined({mailer_start, report_block("18:46", "28800", c.in_log, c.in_log), mailer_later,
                report_block("19:05", "2400", "Sam Smith", "Leeds"), mailer_last}));
    EXPECT_EQ(dir.read("dupe.dat"), "19:05\r\n");

    std::vector<std::string> rows;
    if (c.mailer_can_write) rows.push_back(row("18:40:15 ", " 14400", c.shown, c.shown));
    rows.push_back(row("18:46:RA ", " 28800", c.reported, c.reported));
    rows.push_back(row("19:05:RA ", "  2400", "Sam Smith", "Leeds"));
    const std::string shown = dir.read("BULLETIN.ANS");
    EXPECT_EQ(shown, bulletin(rows));
    EXPECT_EQ(acted_on_bytes(shown), "");
}

INSTANTIATE_TEST_SUITE_P(
    CallersBytes, HostileFields,
    ::testing::Values(
        HostileCase{"EndOfFileMark", "Jane Doe\x1a", "Jane Doe ", "Jane Doe ", "Jane Doe ", false},
        HostileCase{"CarriageReturn", "Jane\rDoe", "Jane Doe", "Jane Doe", "Jane Doe", false},
        HostileCase{"LineFeed", "Jane\nDoe", "Jane Doe", "Jane Doe", "Jane Doe", true},
        HostileCase{"CarriageReturnAndLineFeed", "Jane\r\nDoe", "Jane  Doe", "Jane  Doe",
                    "Jane  Doe", false},
        HostileCase{"ClearScreenAndConceal", "\x1b[2J\x1b[8mJane", " [2J [8mJane", " [2J [8mJane",
                    " [2J [8mJane", true},
        HostileCase{"TitleSequence", "\x1b]0;owned\x07Jane", " ]0;owned Jane", " ]0;owned Jane",
                    " ]0;owned Jane", true},
        HostileCase{"NulBelBackspaceFormFeedDelete", "J\0a\an\be\x0c!\x7f"s, "J a n e ! ",
                    "J a n e ! ", "J a n e ! ", true},
        HostileCase{"TabsAndShifts",
                    "a\tb\vc\x0e"
                    "d\x0f"
                    "e",
                    "a b c d e", "a b c d e", "a b c d e", true},
        // The mailer's own picture characters reach the bulletin; a caller's do not reach the log.
        HostileCase{"PictureCharacters", "\x01\x02\x03\x06\x10\x18\x19\x1c\x1f\xb0\xc4\xdb",
                    "         \xb0\xc4\xdb", "\x01\x02\x03\x06\x10\x18\x19\x1c\x1f\xb0\xc4\xdb",
                    "         \xb0\xc4\xdb", true},
        HostileCase{"ByteFF", "Jane\xff", "Jane\xff", "Jane\xff", "Jane\xff", true}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bbs::feeder::testing
