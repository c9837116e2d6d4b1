#include "feeder/last_caller_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "feeder_test_files.h"

namespace bbs::feeder {
namespace {

using testing::Call;
using testing::record_bytes;
using testing::TempDir;

// Record k (from 1) of the test files has the LOGON "k" in five digits.
std::string logon_of(std::size_t ordinal) {
    std::string digits = std::to_string(ordinal % 100000);
    return std::string(5 - digits.size(), '0') + digits;
}

std::string records(std::size_t count) {
    std::string bytes;
    for (std::size_t k = 1; k <= count; ++k)
        bytes += record_bytes(Call{.logon = logon_of(k)});
    return bytes;
}

// Buffers of one record, of a few records, and the default.
constexpr std::size_t kBufferRecords[] = {1, 3, LastCallerFile::kDefaultBufferRecords};

struct Walk {
    std::uint32_t count = 0;
    std::vector<std::string> logons;  // of the records read, in order
    std::optional<DosError> stopped_by;
};

// The feeder's loop: count once, then the end test and a read until the end or a failure.
Walk walk(LastCallerFile& file) {
    Walk walk;
    auto count = file.count();
    EXPECT_TRUE(count.ok());
    walk.count = count.ok() ? *count : 0;
    for (;;) {
        auto end = file.at_end();
        EXPECT_TRUE(end.ok());
        if (!end.ok() || *end) break;
        LastCall record;
        if (auto read = file.read_next(record); !read) {
            walk.stopped_by = read.error();
            break;
        }
        walk.logons.emplace_back(record.logon_time.view());
    }
    return walk;
}

Walk walk_file(const std::string& bytes, std::size_t buffer_records) {
    TempDir dir;
    dir.write("LASTCALL.BBS", bytes);
    LastCallerFile file(buffer_records);
    EXPECT_TRUE(file.open(dir.file("LASTCALL.BBS")).ok());
    Walk walked = walk(file);
    EXPECT_TRUE(file.close().ok());
    return walked;
}

std::vector<std::string> logons_up_to(std::size_t count) {
    std::vector<std::string> logons;
    for (std::size_t k = 1; k <= count; ++k)
        logons.push_back(logon_of(k));
    return logons;
}

struct SizeCase {
    const char* name;
    friend void PrintTo(const SizeCase& test, std::ostream* out) { *out << test.name; }
    std::size_t whole_records;
    std::size_t extra_bytes;
};

class CountAndEndTest : public ::testing::TestWithParam<SizeCase> {};

// The count leaves a partial record out; the end test goes by bytes, so a partial record is read
// and comes short: error 100 after every whole record has been read.
TEST_P(CountAndEndTest, ReadsEveryWholeRecordThenStopsAtThePartOne) {
    const SizeCase& size = GetParam();
    const std::string bytes = records(size.whole_records) + std::string(size.extra_bytes, '\x1A');
    for (const std::size_t buffer : kBufferRecords) {
        const Walk walked = walk_file(bytes, buffer);
        EXPECT_EQ(walked.count, size.whole_records) << "buffer " << buffer;
        EXPECT_EQ(walked.logons, logons_up_to(size.whole_records)) << "buffer " << buffer;
        if (size.extra_bytes == 0) {
            EXPECT_FALSE(walked.stopped_by.has_value()) << "buffer " << buffer;
        } else {
            EXPECT_EQ(walked.stopped_by, kDiskReadError) << "buffer " << buffer;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    FileSizes, CountAndEndTest,
    ::testing::Values(SizeCase{"Empty", 0, 0}, SizeCase{"OneByte", 0, 1},
                      SizeCase{"OneRecordLessOneByte", 0, 117}, SizeCase{"OneRecord", 1, 0},
                      SizeCase{"OneRecordAndOneByte", 1, 1}, SizeCase{"ThreeRecords", 3, 0},
                      SizeCase{"ThreeRecordsAndAPart", 3, 50}, SizeCase{"ManyBuffersFull", 2500, 0},
                      SizeCase{"ManyBuffersFullAndAPart", 2500, 117}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(LastCallerFile, AnyFileOfOneTo117BytesHasNoRecordAndItsFirstReadComesShort) {
    for (std::size_t size = 1; size < kLastCallSize; ++size) {
        const Walk walked = walk_file(std::string(size, 'x'), 1);
        EXPECT_EQ(walked.count, 0u) << size << " bytes";
        EXPECT_TRUE(walked.logons.empty()) << size << " bytes";
        EXPECT_EQ(walked.stopped_by, kDiskReadError) << size << " bytes";
    }
}

// The BBS may add records while the feeder runs: they are read although they lie beyond the count,
// whether they arrive before or after the position reaches the length seen at the start.
TEST(LastCallerFile, RecordsAppendedDuringTheRunAreRead) {
    for (const std::size_t buffer : kBufferRecords) {
        TempDir dir;
        dir.write("LASTCALL.BBS", records(2));
        LastCallerFile file(buffer);
        ASSERT_TRUE(file.open(dir.file("LASTCALL.BBS")).ok());
        auto count = file.count();
        ASSERT_TRUE(count.ok());
        EXPECT_EQ(*count, 2u);

        LastCall record;
        ASSERT_TRUE(file.read_next(record).ok());
        dir.append("LASTCALL.BBS", record_bytes(Call{.logon = "late1"}));
        ASSERT_TRUE(file.read_next(record).ok());
        EXPECT_EQ(record.logon_time.view(), logon_of(2));

        // The position has reached the length seen at the start: the end test looks again.
        dir.append("LASTCALL.BBS", record_bytes(Call{.logon = "late2"}));
        std::vector<std::string> late;
        for (;;) {
            auto end = file.at_end();
            ASSERT_TRUE(end.ok());
            if (*end) break;
            ASSERT_TRUE(file.read_next(record).ok());
            late.emplace_back(record.logon_time.view());
        }
        EXPECT_EQ(late, (std::vector<std::string>{"late1", "late2"})) << "buffer " << buffer;
    }
}

TEST(LastCallerFile, OpenFailuresGiveTheirDosNumbers) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "folder");
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    struct OpenCase {
        std::string path;
        DosError error;
    };
    for (const auto& [path, error] :
         {OpenCase{dir.file("missing.bbs"), kFileNotFound},
          OpenCase{dir.file("nowhere/LASTCALL.BBS"), kPathNotFound},
          OpenCase{dir.file("folder"), kAccessDenied}, OpenCase{dir.file("pipe"), kAccessDenied},
          OpenCase{"/dev/null", kAccessDenied}}) {
        LastCallerFile file;
        const DosResult<> opened = file.open(path);
        ASSERT_FALSE(opened.ok()) << path;
        EXPECT_EQ(opened.error(), error) << path;
    }
}

// A last-caller file that is a stream is read to its end at the open; it then counts, tests its
// end and reads like a file of that many records, of which only the last whole one is kept.
TEST(LastCallerFile, AStreamBehavesAsAFileOfItsRecords) {
    for (const std::size_t extra : {std::size_t{0}, std::size_t{30}}) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const std::string bytes = records(2500) + std::string(extra, 'x');
        std::thread writer([&] {
            FileDescriptor write_end(ends[1]);
            for (std::size_t written = 0; written < bytes.size();) {
                const ssize_t count =
                    ::write(write_end.get(), bytes.data() + written, bytes.size() - written);
                if (count <= 0) break;
                written += static_cast<std::size_t>(count);
            }
        });

        LastCallerFile file(7);
        const DosResult<> opened = file.open(FileDescriptor(ends[0]));
        writer.join();
        ASSERT_TRUE(opened.ok());
        const Walk walked = walk(file);
        EXPECT_EQ(walked.count, 2500u);
        ASSERT_EQ(walked.logons.size(), 2500u);
        EXPECT_EQ(walked.logons.front(), "");
        EXPECT_EQ(walked.logons.back(), logon_of(2500));
        if (extra == 0) {
            EXPECT_FALSE(walked.stopped_by.has_value());
        } else {
            EXPECT_EQ(walked.stopped_by, kDiskReadError);
        }
    }
}

}  // namespace
}  // namespace bbs::feeder
