// The speed cut and the text cut, every case that decides a bulletin column.

#include "bulletin/cuts.h"

#include <gtest/gtest.h>

#include <string>

namespace bbs::zembran {
namespace {

struct CutCase {
    const char* name;
    std::string text;
    std::string expected;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class SpeedCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(SpeedCut, TakesTheSpeedAfterConnect) {
    EXPECT_EQ(std::string(speed_cut(GetParam().text).view()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedCut,
    ::testing::Values(
        CutCase{"five digits give a blank and the digits", " CONNECT 14400", " 14400"},
        CutCase{"four digits get a second blank in front", " CONNECT 2400", "  2400"},
        CutCase{"three digits stay as they are", " CONNECT 300", " 300"},
        CutCase{"six digits keep the first five", " CONNECT 115200", " 11520"},
        CutCase{"four question marks line up like four digits", " CONNECT ????", "  ????"},
        CutCase{"a text ending with CONNECT gives nothing", " CONNECT", ""},
        CutCase{"what follows the speed is cut", " CONNECT 28800/ARQ/V42BIS", " 28800"},
        CutCase{"CONNECT anywhere in the text", "xxx CONNECT 9600", "  9600"},
        CutCase{"the first CONNECT counts", "CONNECT 1 CONNECT 2", " 1 CON"},
        CutCase{"without CONNECT the first 6 characters go", "abcdef 1200", "  1200"},
        CutCase{"without CONNECT and not longer than 6: nothing", "abcdef", ""},
        CutCase{"empty connect text", "", ""},
        CutCase{"letter case counts", " connect 14400", "ct 144"},
        CutCase{"no blank after CONNECT", " CONNECT14400", " 14400"},
        CutCase{"a five-character result is padded whatever it holds", " CONNECT abcd", "  abcd"}));

class TextCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(TextCut, KeepsWhatStandsBeforeTheFirstCommaUpToTwenty) {
    ShortString<50> text(GetParam().text);
    text_cut(text);
    EXPECT_EQ(std::string(text.view()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextCut,
    ::testing::Values(
        CutCase{"up to the first comma", ": Mavis Grubbins, Ely", ": Mavis Grubbins"},
        CutCase{"no comma gives nothing", ": Mavis Grubbins", ""},
        CutCase{"comma first gives nothing", ", Ely", ""}, CutCase{"empty text", "", ""},
        CutCase{"thirty characters keep twenty", "123456789012345678901234567890,",
                "12345678901234567890"},
        CutCase{"exactly twenty stay whole", "12345678901234567890,", "12345678901234567890"},
        CutCase{"twenty-one keep twenty", "123456789012345678901,", "12345678901234567890"},
        CutCase{"the first comma counts", " Hebden, Bridge,", " Hebden"},
        CutCase{"blanks are kept", "   , x", "   "}));

}  // namespace
}  // namespace bbs::zembran
