#include "common/file_opening.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "common/file_path.h"
#include "support/temp_dir.h"

namespace bbs {
namespace {

using test_support::TempDir;

TEST(FilePath, OnlyTheFirst79CharactersNameTheFileAndBlanksAreKept) {
    const std::string long_path = std::string(79, 'a') + "IGNORED";
    EXPECT_EQ(file_name_of(long_path), std::string(79, 'a'));
    EXPECT_EQ(file_name_of(" log.txt "), " log.txt ");
    EXPECT_EQ(file_name_of(""), "");
}

TEST(OpenFile, TellsAMissingFileFromAMissingDirectory) {
    TempDir dir;
    const std::string base = dir.path().string();
    struct Case {
        std::string path;
        DosError error;
    } cases[] = {
        {base + "/missing.log", kFileNotFound},
        {base + "/no-such-dir/missing.log", kPathNotFound},
        {base + "/no/such/dirs/missing.log", kPathNotFound},
        {base, kAccessDenied},  // a directory where a file should be
    };
    for (const auto& c : cases) {
        auto reading = open_for_reading(c.path);
        ASSERT_FALSE(reading.ok()) << c.path;
        EXPECT_EQ(reading.error(), c.error) << c.path;
        auto appending = open_for_appending(c.path);
        ASSERT_FALSE(appending.ok()) << c.path;
        EXPECT_EQ(appending.error(), c.error) << c.path;
    }
    auto creating = create_for_writing(base + "/no-such-dir/new.ans");
    ASSERT_FALSE(creating.ok());
    EXPECT_EQ(creating.error(), kPathNotFound);
    auto over_directory = create_for_writing(base);
    ASSERT_FALSE(over_directory.ok());
    EXPECT_EQ(over_directory.error(), kAccessDenied);
}

TEST(OpenFile, AFileInPlaceOfADirectoryOnThePathIsAMissingPath) {
    TempDir dir;
    const std::string file = dir.write("plain", "x");
    auto opened = open_for_reading(file + "/inner.log");
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error(), kPathNotFound);
}

TEST(OpenFile, EmptyPathNamesTheStandardStreams) {
    auto input = open_for_reading("");
    ASSERT_TRUE(input.ok());
    EXPECT_EQ(input->get(), STDIN_FILENO);
    EXPECT_TRUE(input->is_standard_stream());
    auto output = create_for_writing("");
    ASSERT_TRUE(output.ok());
    EXPECT_EQ(output->get(), STDOUT_FILENO);
    auto appended = open_for_appending("");
    ASSERT_TRUE(appended.ok());
    EXPECT_EQ(appended->get(), STDOUT_FILENO);
    // Closing a borrowed stream leaves it open for the rest of the program.
    ASSERT_TRUE(output->close().ok());
    EXPECT_NE(::fcntl(STDOUT_FILENO, F_GETFD), -1);
}

TEST(OpenFile, CreateCutsAnExistingFileAndAppendKeepsIt) {
    TempDir dir;
    const std::string path = dir.write("file", "old contents");
    {
        auto appended = open_for_appending(path);
        ASSERT_TRUE(appended.ok());
        ASSERT_EQ(::write(appended->get(), "+", 1), 1);
    }
    EXPECT_EQ(dir.read("file"), "old contents+");
    {
        auto created = create_for_writing(path);
        ASSERT_TRUE(created.ok());
    }
    EXPECT_EQ(dir.read("file"), "");
}

}  // namespace
}  // namespace bbs
