// The one quoting of values and paths in messages: every byte a terminal could act on is written
// as \xNN, whatever form it comes in, and the UTF-8 of names is shown as it is.

#include "common/quoted_value.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace bbs {
namespace {

struct QuotingCase {
    const char* name;
    friend void PrintTo(const QuotingCase& c, std::ostream* os) { *os << c.name; }
    std::string value;
    std::string quoted;
};

class Quoting : public ::testing::TestWithParam<QuotingCase> {};

TEST_P(Quoting, WritesWhatATerminalActsOnAsHexadecimal) {
    EXPECT_EQ(quoted_value(GetParam().value), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Quoting,
    ::testing::Values(
        QuotingCase{"Plain", "/bbs/advert.cast", "\"/bbs/advert.cast\""},
        QuotingCase{"Empty", "", "\"\""},
        QuotingCase{"ControlsBelowThirtyTwo", std::string("a\0\x1b[2J\r\n\x1f", 9),
                    "\"a\\x00\\x1b[2J\\x0d\\x0a\\x1f\""},
        QuotingCase{"Delete", "a\x7f", "\"a\\x7f\""},
        QuotingCase{"RawC1Controls",
                    "\x80\x9b"
                    "2J\x9f",
                    "\"\\x80\\x9b2J\\x9f\""},
        QuotingCase{"C1ControlsAsUtf8",
                    "\xc2\x80\xc2\x9b"
                    "2J\xc2\x9f",
                    "\"\\xc2\\x80\\xc2\\x9b2J\\xc2\\x9f\""},
        QuotingCase{"Utf8OfNames", "Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x93\x9e \xc2\xa0",
                    "\"Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x93\x9e \xc2\xa0\""},
        QuotingCase{"Latin1Byte", "Z\xfcrich", "\"Z\\xfcrich\""},
        QuotingCase{"CutSequence", "ab\xe2\x82", "\"ab\\xe2\\x82\""},
        QuotingCase{"StrayContinuation",
                    "\xbf"
                    "a",
                    "\"\\xbfa\""},
        QuotingCase{"OverlongForms", "\xc0\xaf\xe0\x82\x9b", "\"\\xc0\\xaf\\xe0\\x82\\x9b\""},
        QuotingCase{"Surrogate", "\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},
        QuotingCase{"BeyondUnicode", "\xf4\x90\x80\x80\xf5", "\"\\xf4\\x90\\x80\\x80\\xf5\""},
        QuotingCase{"ALeadWithoutItsContinuation",
                    "\xc3"
                    "a\xc3\xa9",
                    "\"\\xc3a\xc3\xa9\""}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bbs
