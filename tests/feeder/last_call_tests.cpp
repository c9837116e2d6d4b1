#include "feeder/last_call.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "feeder_test_files.h"

namespace bbs::feeder {
namespace {

using testing::Call;
using testing::record_bytes;

LastCall read_record(const std::string& bytes) {
    LastCall record;
    read_last_call(
        LastCallBytes(reinterpret_cast<const unsigned char*>(bytes.data()), kLastCallSize), record);
    return record;
}

TEST(LastCallRecord, ReadsEveryFieldFromItsOffset) {
    // Built by hand: each field at its offset, the unused bytes after each value filled with '#'.
    std::string bytes(118, '#');
    bytes[0] = 7;
    bytes.replace(1, 9, "\x08Jane Doe");
    bytes.replace(37, 5, "\x04jdoe");
    bytes.replace(73, 8,
                  "\x07"
                  "Bristol");
    bytes.replace(99, 2, "\x80\x70");           // 0x7080 = 28800
    bytes.replace(101, 4, "\xFE\xFF\xFF\xFF");  // -2
    bytes.replace(105, 6,
                  "\x05"
                  "18:46");
    bytes.replace(111, 6,
                  "\x05"
                  "19:02");
    bytes[117] = '\x81';

    const LastCall record = read_record(bytes);
    EXPECT_EQ(record.node_line, 7);
    EXPECT_EQ(record.name.view(), "Jane Doe");
    EXPECT_EQ(record.handle.view(), "jdoe");
    EXPECT_EQ(record.city.view(), "Bristol");
    EXPECT_EQ(record.baud, 28800);
    EXPECT_EQ(record.times, -2);
    EXPECT_EQ(record.logon_time.view(), "18:46");
    EXPECT_EQ(record.logoff_time.view(), "19:02");
    EXPECT_EQ(record.attribute, 0x81);
}

TEST(LastCallRecord, LengthZeroGivesAnEmptyValue) {
    const LastCall record = read_record(record_bytes(Call{.name = "", .city = "", .logon = ""}));
    EXPECT_EQ(record.name.view(), "");
    EXPECT_EQ(record.city.view(), "");
    EXPECT_EQ(record.logon_time.view(), "");
}

TEST(LastCallRecord, TheLongestValuesFillTheirFields) {
    const std::string name(35, 'N'), city(25, 'C');
    const LastCall record = read_record(record_bytes(Call{.name = name, .city = city}));
    EXPECT_EQ(record.name.view(), name);
    EXPECT_EQ(record.city.view(), city);
}

struct StringField {
    const char* name;
    friend void PrintTo(const StringField& test, std::ostream* out) { *out << test.name; }
    std::size_t offset;
    std::size_t max;
    std::function<std::string_view(const LastCall&)> value;
};

class LengthAboveMaximum : public ::testing::TestWithParam<StringField> {};

// A length byte above the field's maximum reads as the maximum: the value is the field's own
// bytes and never the first bytes of the field after it.
TEST_P(LengthAboveMaximum, ReadsAsTheMaximum) {
    const StringField& field = GetParam();
    for (const unsigned length : {static_cast<unsigned>(field.max) + 1, 200u, 255u}) {
        std::string bytes(118, 'x');
        bytes[field.offset] = static_cast<char>(length);
        for (std::size_t i = 0; i < field.max; ++i)
            bytes[field.offset + 1 + i] = static_cast<char>('a' + i % 26);
        const std::string expected = bytes.substr(field.offset + 1, field.max);
        EXPECT_EQ(field.value(read_record(bytes)), expected) << field.name << " length " << length;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachStringField, LengthAboveMaximum,
    ::testing::Values(
        StringField{"NAME", 1, 35, [](const LastCall& r) { return r.name.view(); }},
        StringField{"HANDLE", 37, 35, [](const LastCall& r) { return r.handle.view(); }},
        StringField{"CITY", 73, 25, [](const LastCall& r) { return r.city.view(); }},
        StringField{"LOGON", 105, 5, [](const LastCall& r) { return r.logon_time.view(); }},
        StringField{"LOGOFF", 111, 5, [](const LastCall& r) { return r.logoff_time.view(); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(LastCallRecord, EveryReadOverwritesTheWholeRecord) {
    LastCall record = read_record(record_bytes(Call{.name = "First caller", .logon = "01:00"}));
    read_last_call(
        LastCallBytes(reinterpret_cast<const unsigned char*>(
                          record_bytes(Call{.name = "", .baud = 0, .logon = "2"}).data()),
                      kLastCallSize),
        record);
    EXPECT_EQ(record.name.view(), "");
    EXPECT_EQ(record.baud, 0);
    EXPECT_EQ(record.logon_time.view(), "2");
}

}  // namespace
}  // namespace bbs::feeder
