#include "feeder/report_block.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "feeder_test_files.h"

namespace bbs::feeder {
namespace {

using namespace std::string_literals;

using testing::Call;
using testing::record_bytes;

LastCall call_of(const Call& call) {
    const std::string bytes = record_bytes(call);
    LastCall record;
    read_last_call(
        LastCallBytes(reinterpret_cast<const unsigned char*>(bytes.data()), kLastCallSize), record);
    return record;
}

std::string block_for(const Call& call, std::string_view day = "23",
                      std::string_view month = "/06") {
    return std::string(build_report_block(day, month, call_of(call)).view());
}

TEST(ReportBlock, WorkedExampleIs195Bytes) {
    const std::string expected =
        "\r\n"
        "23/06 18:46:RA Zembran reports BBS call\r\n"
        "23/06 18:46:RA   Incoming call: CONNECT 28800\r\n"
        "23/06 18:46:RA Remote caller detected\r\n"
        "23/06 18:46:RA SysOp: Jane Doe,\r\n"
        "23/06 18:46:RA System: Bristol,\r\n";
    ASSERT_EQ(expected.size(), 195u);
    EXPECT_EQ(
        block_for(Call{.name = "Jane Doe", .city = "Bristol", .baud = 28800, .logon = "18:46"}),
        expected);
}

struct BlockCase {
    const char* name;
    friend void PrintTo(const BlockCase& test, std::ostream* out) { *out << test.name; }
    Call call;
    std::string expected;
};

class ReportBlockBytes : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ReportBlockBytes, AreExactlyTheStoredValuesInTheirPlaces) {
    EXPECT_EQ(block_for(GetParam().call), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ReportBlockBytes,
    ::testing::Values(BlockCase{"EmptyName", Call{.name = ""},
                                "\r\n"
                                "23/06 18:46:RA Zembran reports BBS call\r\n"
                                "23/06 18:46:RA   Incoming call: CONNECT 28800\r\n"
                                "23/06 18:46:RA Remote caller detected\r\n"
                                "23/06 18:46:RA SysOp: ,\r\n"
                                "23/06 18:46:RA System: Bristol,\r\n"},
                      BlockCase{"EmptyCity", Call{.city = ""},
                                "\r\n"
                                "23/06 18:46:RA Zembran reports BBS call\r\n"
                                "23/06 18:46:RA   Incoming call: CONNECT 28800\r\n"
                                "23/06 18:46:RA Remote caller detected\r\n"
                                "23/06 18:46:RA SysOp: Jane Doe,\r\n"
                                "23/06 18:46:RA System: ,\r\n"},
                      BlockCase{"BaudZero", Call{.baud = 0},
                                "\r\n"
                                "23/06 18:46:RA Zembran reports BBS call\r\n"
                                "23/06 18:46:RA   Incoming call: CONNECT 0\r\n"
                                "23/06 18:46:RA Remote caller detected\r\n"
                                "23/06 18:46:RA SysOp: Jane Doe,\r\n"
                                "23/06 18:46:RA System: Bristol,\r\n"},
                      BlockCase{"BaudHighest", Call{.baud = 65535},
                                "\r\n"
                                "23/06 18:46:RA Zembran reports BBS call\r\n"
                                "23/06 18:46:RA   Incoming call: CONNECT 65535\r\n"
                                "23/06 18:46:RA Remote caller detected\r\n"
                                "23/06 18:46:RA SysOp: Jane Doe,\r\n"
                                "23/06 18:46:RA System: Bristol,\r\n"},
                      BlockCase{"ShortLogonIsNotPadded", Call{.baud = 2400, .logon = "9:05"},
                                "\r\n"
                                "23/06 9:05:RA Zembran reports BBS call\r\n"
                                "23/06 9:05:RA   Incoming call: CONNECT 2400\r\n"
                                "23/06 9:05:RA Remote caller detected\r\n"
                                "23/06 9:05:RA SysOp: Jane Doe,\r\n"
                                "23/06 9:05:RA System: Bristol,\r\n"},
                      BlockCase{"EmptyLogon", Call{.logon = ""},
                                "\r\n"
                                "23/06 :RA Zembran reports BBS call\r\n"
                                "23/06 :RA   Incoming call: CONNECT 28800\r\n"
                                "23/06 :RA Remote caller detected\r\n"
                                "23/06 :RA SysOp: Jane Doe,\r\n"
                                "23/06 :RA System: Bristol,\r\n"},
                      BlockCase{"LongestValues",
                                Call{.name = "Bartholomew Fitzwilliam-Carrington",
                                     .city = "Llanfairpwllgwyngyll-on-S",
                                     .baud = 14400,
                                     .logon = "23:59"},
                                "\r\n"
                                "23/06 23:59:RA Zembran reports BBS call\r\n"
                                "23/06 23:59:RA   Incoming call: CONNECT 14400\r\n"
                                "23/06 23:59:RA Remote caller detected\r\n"
                                "23/06 23:59:RA SysOp: Bartholomew Fitzwilliam-Carrington,\r\n"
                                "23/06 23:59:RA System: Llanfairpwllgwyngyll-on-S,\r\n"},
                      BlockCase{"EveryControlByteOfAFieldIsABlank",
                                Call{.name = "\x1b[2J\x07\x00\x1f\x7fX"s,
                                     .city = "\x01\t\x1a",
                                     .logon = "\x1b\x9b\r\x7f"
                                              "5"},
                                "\r\n"
                                "23/06  \x9b  5:RA Zembran reports BBS call\r\n"
                                "23/06  \x9b  5:RA   Incoming call: CONNECT 28800\r\n"
                                "23/06  \x9b  5:RA Remote caller detected\r\n"
                                "23/06  \x9b  5:RA SysOp:  [2J    X,\r\n"
                                "23/06  \x9b  5:RA System:    ,\r\n"},
                      BlockCase{"CodePageBytesAreCopied",
                                Call{.name = "J\x94rg M\x81ller", .city = "K\x94ln"},
                                "\r\n"
                                "23/06 18:46:RA Zembran reports BBS call\r\n"
                                "23/06 18:46:RA   Incoming call: CONNECT 28800\r\n"
                                "23/06 18:46:RA Remote caller detected\r\n"
                                "23/06 18:46:RA SysOp: J\x94rg M\x81ller,\r\n"
                                "23/06 18:46:RA System: K\x94ln,\r\n"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ReportBlock, BeginsEveryLineWithTheRunDateKeys) {
    const std::string block = block_for(Call{}, "01", "/12");
    EXPECT_EQ(block,
              "\r\n"
              "01/12 18:46:RA Zembran reports BBS call\r\n"
              "01/12 18:46:RA   Incoming call: CONNECT 28800\r\n"
              "01/12 18:46:RA Remote caller detected\r\n"
              "01/12 18:46:RA SysOp: Jane Doe,\r\n"
              "01/12 18:46:RA System: Bristol,\r\n");
}

TEST(ReportBlock, TheLongestBlockFitsItsBuffer) {
    const Call longest{.name = std::string(35, 'N'),
                       .city = std::string(25, 'C'),
                       .baud = 65535,
                       .logon = "12:34"};
    EXPECT_EQ(block_for(longest).size(), kMaxReportBlockSize);
}

}  // namespace
}  // namespace bbs::feeder
