#include "feeder/record_stream.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>

namespace bbs::feeder {
namespace {

// Bytes whose every record differs from the others.
std::string numbered_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / kLastCallSize);
    return bytes;
}

StreamSnapshot snapshot_of(const std::string& bytes, std::size_t buffer_records) {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
        std::size_t written = 0;
        while (written < bytes.size()) {
            // Small pieces, so that the reader meets pipes that hand over less than it asks for.
            const std::size_t piece = std::min<std::size_t>(bytes.size() - written, 1000);
            const ssize_t count = ::write(ends[1], bytes.data() + written, piece);
            if (count <= 0) break;
            written += static_cast<std::size_t>(count);
        }
        ::close(ends[1]);
    });
    auto snapshot = read_stream_to_end(ends[0], buffer_records);
    writer.join();
    ::close(ends[0]);
    EXPECT_TRUE(snapshot.ok());
    return snapshot.ok() ? *snapshot : StreamSnapshot{};
}

struct StreamCase {
    const char* name;
    friend void PrintTo(const StreamCase& test, std::ostream* out) { *out << test.name; }
    std::size_t size;
};

class StreamToItsEnd : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamToItsEnd, KeepsTheLengthAndTheLastWholeRecord) {
    const std::size_t size = GetParam().size;
    const std::string bytes = numbered_bytes(size);
    for (const std::size_t buffer_records : {1, 4, 9, 1024}) {
        const StreamSnapshot snapshot = snapshot_of(bytes, buffer_records);
        EXPECT_EQ(snapshot.length, size) << "buffer " << buffer_records;
        const std::size_t whole = size / kLastCallSize;
        if (whole == 0) {
            EXPECT_FALSE(snapshot.last_record.has_value()) << "buffer " << buffer_records;
            continue;
        }
        ASSERT_TRUE(snapshot.last_record.has_value()) << "buffer " << buffer_records;
        const std::string kept(reinterpret_cast<const char*>(snapshot.last_record->data()),
                               kLastCallSize);
        EXPECT_EQ(kept, bytes.substr((whole - 1) * kLastCallSize, kLastCallSize))
            << "buffer " << buffer_records;
    }
}

INSTANTIATE_TEST_SUITE_P(StreamSizes, StreamToItsEnd,
                         ::testing::Values(StreamCase{"Empty", 0},
                                           StreamCase{"LessThanARecord", 117},
                                           StreamCase{"OneRecord", 118},
                                           StreamCase{"OneRecordAndAByte", 119},
                                           StreamCase{"FourRecordsExactly", 4 * 118},
                                           StreamCase{"FourRecordsAndAPart", 4 * 118 + 117},
                                           StreamCase{"NineRecordsAndAPart", 9 * 118 + 5},
                                           StreamCase{"ManyBuffers", 5000 * 118 + 60}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bbs::feeder
