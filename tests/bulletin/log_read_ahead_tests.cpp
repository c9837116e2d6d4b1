// The reading ahead of a large log: its threads hand the file over block by block, in order, with
// its end where the file ends, however many blocks the ring goes round; and the log reader built on
// it reads every byte, those the mailer appends meanwhile too.

#include "bulletin/log_read_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "bulletin/log_reader.h"
#include "common/file_opening.h"
#include "temp_dir.h"

namespace bbs::zembran {
namespace {

using testing::TempDir;

// Bytes that tell each offset from its neighbours.
std::string numbered_bytes(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < size; ++i)
        bytes += std::to_string(i) + (i % 9 == 0 ? "\r\n" : " ");
    bytes.resize(size);
    return bytes;
}

struct RingCase {
    std::size_t file_size;
    std::size_t block_size;
    unsigned threads;
    off_t start;
};

class ReadAheadBlocks : public ::testing::TestWithParam<RingCase> {};

TEST_P(ReadAheadBlocks, HandsTheFileOverInOrderAndEndsWithAShortBlock) {
    const RingCase c = GetParam();
    TempDir dir;
    const std::string bytes = numbered_bytes(c.file_size);
    const int file = ::open(dir.write("log", bytes).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    std::string read;
    {
        LogReadAhead ahead(file, c.start, c.block_size, 64, c.threads);
        ASSERT_TRUE(ahead.started());
        for (;;) {
            const LogReadAhead::Block block = ahead.next();
            ASSERT_EQ(block.error, 0);
            read.append(block.bytes, block.count);
            if (block.count < c.block_size) break;
        }
        EXPECT_EQ(ahead.offset_behind_taken(), static_cast<off_t>(c.file_size));
    }
    EXPECT_EQ(read, bytes.substr(static_cast<std::size_t>(c.start)));
    ::close(file);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ReadAheadBlocks,
    ::testing::Values(RingCase{0, 4096, 2, 0}, RingCase{4096, 4096, 2, 0},  // a last block of 0
                      RingCase{10 * 4096 + 17, 4096, 1, 0},
                      // The ring goes round many times.
                      RingCase{300 * 1000 + 3, 1000, 2, 0}, RingCase{5000, 1, 2, 0},
                      RingCase{100 * 1024, 4096, 2, 12345}),
    [](const ::testing::TestParamInfo<RingCase>& param) {
        const RingCase& c = param.param;
        return std::to_string(c.file_size) + "BytesInBlocksOf" + std::to_string(c.block_size) +
               "By" + std::to_string(c.threads) + "ThreadsFrom" + std::to_string(c.start);
    });

TEST(ReadAhead, StopsWhileItsThreadsWaitForRoom) {
    // The threads fill the ring and wait: ending after two blocks of many must not hang.
    TempDir dir;
    const int file =
        ::open(dir.write("log", numbered_bytes(1 << 20)).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    for (int round = 0; round < 50; ++round) {
        LogReadAhead ahead(file, 0, 1024, 64, 2);
        EXPECT_EQ(ahead.next().count, 1024u);
        EXPECT_EQ(ahead.next().count, 1024u);
    }
    ::close(file);
}

// Everything the reader gives, line by line.
std::string all_lines(LogReader& reader) {
    std::string lines;
    for (;;) {
        auto end = reader.at_end();
        EXPECT_TRUE(end.ok());
        if (!end.ok() || *end) return lines;
        char start[100];
        auto taken = reader.read_line_start(start, sizeof start);
        EXPECT_TRUE(taken.ok());
        lines.append(start, *taken).append("|");
    }
}

std::string lines_of(const std::string& bytes) {
    std::string lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t cr = bytes.find('\r', at);
        const std::size_t end = cr == std::string::npos ? bytes.size() : cr;
        lines.append(bytes, at, std::min<std::size_t>(end - at, 100)).append("|");
        at = end == bytes.size() ? end : end + 1 + (bytes.compare(end + 1, 1, "\n") == 0);
    }
    return lines;
}

TEST(LogReaderAhead, ReadsWhatTheMailerAppendsWhileItReads) {
    // Appended after the first block was taken: the threads may have read to the old end or not,
    // and either way the reader goes on to the new one.
    for (std::size_t block : {std::size_t{64}, std::size_t{4096}}) {
        TempDir dir;
        const std::string first = numbered_bytes(10 * block + block / 2);
        const std::string path = dir.write("log", first);
        auto file = open_for_reading(path);
        ASSERT_TRUE(file.ok());
        LogReader reader(std::move(*file), block, 0);
        char start[8];
        ASSERT_TRUE(reader.read_field(start, 1).ok());
        const std::string more = "\r\n" + numbered_bytes(3 * block);
        dir.append("log", more);
        EXPECT_EQ(start[0] + all_lines(reader), lines_of(first + more)) << "blocks of " << block;
    }
}

}  // namespace
}  // namespace bbs::zembran
