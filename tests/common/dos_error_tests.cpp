#include "common/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace bbs {
namespace {

TEST(FailureMessage, ThreeDigitNumberAndHexadecimalLocation) {
    EXPECT_EQ(runtime_error_message({kFileNotFound, {0x0001, 0x0004}}),
              "Runtime error 002 at 0001:0004.\r\n");
    EXPECT_EQ(runtime_error_message({kDiskWriteError, {0x0002, 0x00AF}}),
              "Runtime error 101 at 0002:00AF.\r\n");
}

TEST(ErrnoMapping, SameErrnoMeansWhatTheOperationMakesOfIt) {
    struct Case {
        int error_number;
        FileOperation operation;
        DosError expected;
    } cases[] = {
        {ENOENT, FileOperation::Open, kFileNotFound},
        {ENOTDIR, FileOperation::Open, kPathNotFound},
        {EACCES, FileOperation::Open, kAccessDenied},
        {EROFS, FileOperation::Open, kAccessDenied},
        {EISDIR, FileOperation::Read, kAccessDenied},
        {ENOSPC, FileOperation::Write, kDiskWriteError},
        {EIO, FileOperation::Read, kDiskReadError},
        {EIO, FileOperation::Write, kDiskWriteError},
        {EPIPE, FileOperation::Write, kDiskWriteError},
        {EOVERFLOW, FileOperation::Open, kAccessDenied},
        {EOVERFLOW, FileOperation::Read, kDiskReadError},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dos_error_from_errno(c.error_number, c.operation), c.expected)
            << "errno " << c.error_number;
    }
}

TEST(FailureSite, IsAttachedToAFailedOperationOnlyAndItsValueGoesOn) {
    constexpr Location kSite{0x0003, 0x0002};
    const RunResult<> done = at_site(kSite, DosResult<>{});
    EXPECT_TRUE(done.ok());
    const RunResult<> denied = at_site(kSite, DosResult<>{Unexpected{kAccessDenied}});
    ASSERT_FALSE(denied.ok());
    EXPECT_EQ(denied.error().error, kAccessDenied);
    EXPECT_EQ(denied.error().where, kSite);

    RunResult<std::unique_ptr<int>> boxed =
        at_site(kSite, DosResult<std::unique_ptr<int>>{std::make_unique<int>(7)});
    ASSERT_TRUE(boxed.ok());
    EXPECT_EQ(**boxed, 7);
    const RunResult<int> short_read = at_site(kSite, DosResult<int>{Unexpected{kDiskReadError}});
    ASSERT_FALSE(short_read.ok());
    EXPECT_EQ(short_read.error().error, kDiskReadError);
    EXPECT_EQ(short_read.error().where, kSite);
}

}  // namespace
}  // namespace bbs
