#include "common/text_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>

#include "common/file_opening.h"
#include "support/temp_dir.h"

namespace bbs {
namespace {

using test_support::TempDir;

constexpr Location kFirst{0x0001, 0x0001};
constexpr Location kSecond{0x0001, 0x0002};
constexpr Location kClose{0x0001, 0x0003};

TextWriter full_disk_writer(std::size_t buffer_size = TextWriter::kDefaultBufferSize) {
    return TextWriter(FileDescriptor(::open("/dev/full", O_WRONLY | O_CLOEXEC)), buffer_size);
}

void expect_failure(const RunResult<>& status, DosError error, Location where) {
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().error, error);
    EXPECT_EQ(status.error().where, where);
}

TEST(TextWriter, WritesLinesWithCrLfAndNumbersWithoutPadding) {
    TempDir dir;
    const std::string path = (dir.path() / "out").string();
    {
        auto file = create_for_writing(path);
        ASSERT_TRUE(file.ok());
        TextWriter writer(std::move(*file), 8);  // smaller than the text: forces flushes
        ASSERT_TRUE(writer.write_line("TOTAL =").ok());
        ASSERT_TRUE(writer.write_number(-32768).ok());
        ASSERT_TRUE(writer.begin_site(kSecond).ok());
        ASSERT_TRUE(writer.write(" ").ok());
        ASSERT_TRUE(writer.write_number(0).ok());
        ASSERT_TRUE(writer.write_line().ok());
        ASSERT_TRUE(writer.write_line(std::string(20, 'x')).ok());
        ASSERT_TRUE(writer.close(kClose).ok());
    }
    EXPECT_EQ(dir.read("out"), "TOTAL =\r\n-32768 0\r\n" + std::string(20, 'x') + "\r\n");
}

TEST(TextWriter, AFullDiskIsError101AtTheSiteWhoseBytesMetIt) {
    // A write that no longer fits hands the buffer over, at the site of what is buffered.
    TextWriter small = full_disk_writer(16);
    ASSERT_TRUE(small.begin_site(kFirst).ok());
    ASSERT_TRUE(small.write("0123456789").ok());
    expect_failure(small.write("0123456789"), kDiskWriteError, kFirst);

    // A change of site hands the bytes of the site before over: they are reported there.
    TextWriter changing = full_disk_writer();
    ASSERT_TRUE(changing.begin_site(kFirst).ok());
    ASSERT_TRUE(changing.write_line("x").ok());
    expect_failure(changing.begin_site(kSecond), kDiskWriteError, kFirst);

    // Bytes of the last site are met at the close, and reported at their site, not the close's.
    TextWriter closing = full_disk_writer();
    ASSERT_TRUE(closing.begin_site(kFirst).ok());
    ASSERT_TRUE(closing.write_line("x").ok());
    ASSERT_TRUE(closing.begin_site(kFirst).ok()) << "the same site again hands nothing over";
    expect_failure(closing.close(kClose), kDiskWriteError, kFirst);
}

TEST(TextWriter, TheEarliestFailureWins) {
    const RunResult<> later = Unexpected{Failure{kDiskReadError, kSecond}};

    // Bytes that cannot be stored were written before the later failure: theirs is reported.
    TextWriter full = full_disk_writer();
    ASSERT_TRUE(full.begin_site(kFirst).ok());
    ASSERT_TRUE(full.write("header").ok());
    expect_failure(hand_over_before(full, later), kDiskWriteError, kFirst);

    // Bytes that can be stored are, and the later failure stands.
    TempDir dir;
    auto file = create_for_writing(dir.file("out"));
    ASSERT_TRUE(file.ok());
    TextWriter good(std::move(*file));
    ASSERT_TRUE(good.write("header").ok());
    expect_failure(hand_over_before(good, later), kDiskReadError, kSecond);
    EXPECT_EQ(dir.read("out"), "header");

    // No failure: nothing is handed over yet.
    TextWriter untouched = full_disk_writer();
    ASSERT_TRUE(untouched.write("header").ok());
    EXPECT_TRUE(hand_over_before(untouched, {}).ok());
}

}  // namespace
}  // namespace bbs
