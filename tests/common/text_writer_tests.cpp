#include "common/text_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace bbs {
namespace {

using test_support::TempDir;

TEST(TextWriter, WritesLinesWithCrLfAndNumbersWithoutPadding) {
    TempDir dir;
    const std::string path = (dir.path() / "out").string();
    {
        auto file = create_for_writing(path);
        ASSERT_TRUE(file.ok());
        TextWriter writer(std::move(*file), 8);  // smaller than the text: forces flushes
        ASSERT_TRUE(writer.write_line("TOTAL =").ok());
        ASSERT_TRUE(writer.write_number(-32768).ok());
        ASSERT_TRUE(writer.write(" ").ok());
        ASSERT_TRUE(writer.write_number(0).ok());
        ASSERT_TRUE(writer.write_line().ok());
        ASSERT_TRUE(writer.write_line(std::string(20, 'x')).ok());
        ASSERT_TRUE(writer.close().ok());
    }
    EXPECT_EQ(dir.read("out"), "TOTAL =\r\n-32768 0\r\n" + std::string(20, 'x') + "\r\n");
}

TEST(TextWriter, AFullDiskIsDiskWriteError) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    TextWriter writer{FileDescriptor(fd), 16};
    // The first write still fits in the buffer; the failure shows when the buffer goes to disk.
    ASSERT_TRUE(writer.write("0123456789").ok());
    auto status = writer.write("0123456789");
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), kDiskWriteError);
    TextWriter small_writes{FileDescriptor(::open("/dev/full", O_WRONLY | O_CLOEXEC))};
    ASSERT_TRUE(small_writes.write_line("x").ok());
    auto closed = small_writes.close();
    ASSERT_FALSE(closed.ok());
    EXPECT_EQ(closed.error(), kDiskWriteError);
}

}  // namespace
}  // namespace bbs
