// The road of one call: the BBS adds a record to its last-caller file, zemfeed reports it to the
// mailer's log, and zembran, run the same day, lists it in the bulletin with the LOGON time and
// ":RA", the speed from BAUD, the caller's name and the city.

#include <gtest/gtest.h>

#include <string>

#include "zemfeed_fixture.h"

namespace bbs::feeder::testing {
namespace {

#ifdef ZEMBRAN_PATH
const std::string kZembran = ZEMBRAN_PATH;
#else
const std::string kZembran;
#endif

const std::string kSeparator = "\x1b[34m" + std::string(74, '\xC4') + "\r\n";

std::string bulletin(std::string_view date, std::initializer_list<std::string_view> rows) {
    std::string text =
        "\x1b[?7h\x1b[40m\x1b[2J\x1b[40m\r\n"
        "\x1b[33m                          TODAYS INCOMING CALLERS\r\n"
        "\x1b[31m                                 " +
        std::string(date) + "\r\n" + kSeparator +
        "\x1b[32m       TIME         BAUD          CALLER               LOCATION\r\n" + kSeparator +
        "\r\n";
    for (auto row : rows)
        text += row;
    text +=
        "\r\n"
        "\x1b[31m                            TOTAL CALLS TODAY = " +
        std::to_string(rows.size()) + "\r\n" + kSeparator +
        "\x1b[33m         ZEMBRAN - written at the Brimel BBS, 24hrs +44 1632 960789 \r\n" +
        kSeparator +
        "\r\n"
        "\x1b[255D\x1b[0;1;32mPress [\x1b[34mENTER\x1b[32m] to continue\x1b[0m \x1b[D\x01\r\n";
    return text;
}

class CallRoad : public ZemfeedDirectory {
  protected:
    void SetUp() override {
        if (kZembran.empty()) GTEST_SKIP() << "zembran is not built in this tree";
        dir.write("zembran.ctl", dos_lines({"mailer.log", "BULLETIN.ANS"}));
    }

    // zemfeed, then zembran, at two times of the same day.
    void run_both() {
        ASSERT_EQ(run({.date = "1997-06-23 18:50:00"}).exit_code, 0);
        const RunOutcome bulletin_run = run_program(kZembran, dir, {.date = "1997-06-23 18:51:00"});
        ASSERT_EQ(bulletin_run.exit_code, 0) << bulletin_run.console;
    }
};

TEST_F(CallRoad, TheReportedCallIsListedInTheBulletin) {
    set_up({Call{}});
    run_both();
    EXPECT_EQ(
        dir.read("BULLETIN.ANS"),
        bulletin("23-6-1997", {"\x1b[36m     18:46:RA  : :  28800 : : Jane Doe            : :  "
                               "Bristol\r\n"}));
}

TEST_F(CallRoad, EachCallOfTheDayIsListedOnceAfterTheMailersOwnLines) {
    set_up({Call{}});
    dir.write("mailer.log",
              "23/06 00:00:01  Mailer started\r\n"
              "23/06 09:12:40  Outgoing call to 2:250/1\r\n");
    run_both();
    dir.append(
        "LASTCALL.BBS",
        record_bytes(Call{.name = "Sam Smith", .city = "Leeds", .baud = 2400, .logon = "19:05"}));
    run_both();
    // A third pair of runs without a new call lists the same two calls.
    run_both();
    EXPECT_EQ(
        dir.read("BULLETIN.ANS"),
        bulletin("23-6-1997",
                 {"\x1b[36m     18:46:RA  : :  28800 : : Jane Doe            : :  Bristol\r\n",
                  "\x1b[36m     19:05:RA  : :   2400 : : Sam Smith           : :  Leeds\r\n"}));
}

// The bulletin cuts the caller at 20 characters and the location at 20, counting the ": " and
// the blank that the report lines put before them.
TEST_F(CallRoad, LongNamesAndCitiesAreCutByTheBulletinNotTheFeeder) {
    set_up({Call{.name = "Bartholomew Fitzwilliam-Carrington",
                 .city = "Llanfairpwllgwyngyll-on-S",
                 .baud = 0,
                 .logon = "07:05"}});
    run_both();
    EXPECT_EQ(dir.read("BULLETIN.ANS"),
              bulletin("23-6-1997", {"\x1b[36m     07:05:RA  : :  0 : : Bartholomew Fitzwi  : : "
                                     " Llanfairpwllgwyngyl\r\n"}));
}

}  // namespace
}  // namespace bbs::feeder::testing
