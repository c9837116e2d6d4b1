// The bytes of a block whose write came short are never cut off the log, as another writer may
// have appended behind them: they are written over in place, as blanks ended by a line break, so
// that what follows them starts a line of its own. And where a file system cannot reserve room, a
// block is begun only when the room its user may take holds it.

#include "feeder/whole_append.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <string>

#include "feeder/free_room.h"
#include "feeder_test_files.h"

namespace bbs::feeder {
namespace {

struct TornCase {
    const char* name;
    friend void PrintTo(const TornCase& c, std::ostream* os) { *os << c.name; }
    std::string log;       // the log before the block
    std::string torn;      // the part of the block that landed
    std::string behind;    // what another writer appended behind it meanwhile
    std::string expected;  // the log afterwards
};

class TornAppend : public ::testing::TestWithParam<TornCase> {};

TEST_P(TornAppend, IsBlankedInPlaceAndNothingBehindItTouched) {
    const TornCase& c = GetParam();
    testing::TempDir dir;
    dir.write("mailer.log", c.log + c.torn + c.behind);
    FileDescriptor log(::open(dir.file("mailer.log").c_str(), O_RDWR | O_APPEND | O_CLOEXEC));
    ASSERT_TRUE(log.is_open());
    blank_torn_append(log, static_cast<off_t>(c.log.size() + c.torn.size()), c.torn.size());
    EXPECT_EQ(dir.read("mailer.log"), c.expected);
    // The descriptor appends again afterwards.
    ASSERT_EQ(::write(log.get(), "x", 1), 1);
    EXPECT_EQ(dir.read("mailer.log"), c.expected + "x");
}

const std::string kLine = "23/06 12:00:00  Mailer line\r\n";
const std::string kNext = "23/06 12:00:01  Next line\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, TornAppend,
    ::testing::Values(TornCase{"Alone", kLine, "\r\n23/06 18:46:RA Zemb", "",
                               kLine + "\r\n" + std::string(17, ' ') + "\r\n"},
                      TornCase{"WithTheMailersLinesBehindIt", kLine, "\r\n23/06 18:46:RA Zemb",
                               kNext + kNext,
                               kLine + "\r\n" + std::string(17, ' ') + "\r\n" + kNext + kNext},
                      TornCase{"LongerThanABufferOfBlanks", kLine, "\r\n" + std::string(300, 'z'),
                               kNext, kLine + "\r\n" + std::string(298, ' ') + "\r\n" + kNext},
                      TornCase{"ThreeBytes", kLine, "\r\n2", kNext, kLine + "\r\r\n" + kNext},
                      TornCase{"FourBytes", kLine, "\r\n23", kNext, kLine + "\r\n\r\n" + kNext},
                      TornCase{"OnlyTheLineBreak", kLine, "\r\n", kNext, kLine + "\r\n" + kNext},
                      TornCase{"OnlyTheCarriageReturn", kLine, "\r", kNext, kLine + "\r" + kNext}),
    [](const auto& test) { return std::string(test.param.name); });

struct RoomCase {
    const char* name;
    friend void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.name; }
    FreeRoom room;
    std::size_t length;
    bool may_take_reserved_blocks;
    bool fits;
};

class RoomForABlock : public ::testing::TestWithParam<RoomCase> {};

TEST_P(RoomForABlock, CountsOnlyTheBlocksThisUserMayTake) {
    const RoomCase& c = GetParam();
    EXPECT_EQ(block_fits(c.room, c.length, c.may_take_reserved_blocks), c.fits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoomForABlock,
    ::testing::Values(
        // A disk full for users but with root's share left.
        RoomCase{"FullForAUser", {1024, 500, 0, true}, 195, false, false},
        RoomCase{"RootsShareForRoot", {1024, 500, 0, true}, 195, true, true},
        // One block for the bytes, one for a write across a block's end, three mapping blocks.
        RoomCase{"JustEnough", {1024, 5, 5, true}, 195, false, true},
        RoomCase{"OneBlockShort", {1024, 4, 4, true}, 195, false, false},
        RoomCase{"ABlockLargerThanABlock", {1024, 6, 6, true}, 1025, false, true},
        RoomCase{"ABlockLargerThanABlockOneShort", {1024, 5, 5, true}, 1025, false, false},
        // A file system that does not tell its room leaves the block to the write.
        RoomCase{"Untold", {}, 195, false, true}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bbs::feeder
