// quillmoor-bulletin-copies as the after-call script runs it: both copies beside the bulletin from
// any directory, replacing old copies whole with their permissions kept, and the bulletins and
// places it refuses, each with one line that names the file and the old copies left as they were.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "support/planted_links.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"
#include "support/unprivileged_user.h"

namespace bulletin_copies {
namespace {

namespace fs = std::filesystem;
using test_support::shell_quoted;
using test_support::TempDir;

// A bulletin's last rows: a separator, the BBS's credit in yellow and the prompt.
const std::string kBulletin =
    "\x1b[34m\xc4\xc4\xc4\r\n\x1b[33m Caf\x82 \xb0\xdb\r\n\r\n"
    "\x1b[255D\x1b[0;1;32mPress [\x1b[34mENTER\x1b[32m] to continue\x1b[0m \x1b[D\x01\r\n";
const std::string kAscii = "---\r\n Cafe .#\r\n\r\nPress [ENTER] to continue\x01\r\n";
const std::string kUtf8 =
    "\x1b[34m───\r\n\x1b[33m Café ░█\r\n\r\n"
    "\x1b[255D\x1b[0;1;32mPress [\x1b[34mENTER\x1b[32m] to continue\x1b[0m \x1b[D\x01\r\n";

test_support::ShellRun run_copies(const std::string& arguments, const fs::path& from = "/") {
    return test_support::run_shell("cd " + shell_quoted(from.string()) +
                                   " && '" BULLETIN_COPIES "' " + arguments);
}

mode_t mode_of(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(BulletinCopiesProgram, WritesBothCopiesBesideTheBulletinFromAnyDirectory) {
    TempDir dir;
    fs::create_directory(dir.path() / "text");
    dir.write("text/bulletin.ans", kBulletin);
    for (const auto& [from, argument] :
         {std::pair{fs::path("/"), dir.file("text/bulletin.ans")},
          std::pair{dir.path() / "text", std::string("bulletin.ans")},
          std::pair{dir.path(), std::string("./text/../text/bulletin.ans")}}) {
        fs::remove(dir.path() / "text/bulletin.asc");
        fs::remove(dir.path() / "text/bulletin.utf8.ans");
        const auto run = run_copies(shell_quoted(argument), from);
        EXPECT_EQ(run.exit_code, 0) << argument;
        EXPECT_EQ(run.output, "") << argument;
        EXPECT_EQ(dir.read("text/bulletin.asc"), kAscii) << argument;
        EXPECT_EQ(dir.read("text/bulletin.utf8.ans"), kUtf8) << argument;
        EXPECT_EQ(dir.files().size(), 3u) << "no temporary file is left";
    }
}

TEST(BulletinCopiesProgram, ReplacesOldCopiesWholeKeepingTheirPermissions) {
    TempDir dir;
    dir.write("CALLERS.ANS", kBulletin);
    dir.write("CALLERS.ASC", "old");
    dir.write("CALLERS.UTF8.ANS", "old");
    dir.set_mode("CALLERS.ASC", 0640);
    dir.set_mode("CALLERS.UTF8.ANS", 0604);
    const auto run = run_copies(shell_quoted(dir.file("CALLERS.ANS")));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(dir.read("CALLERS.ASC"), kAscii);
    EXPECT_EQ(dir.read("CALLERS.UTF8.ANS"), kUtf8);
    EXPECT_EQ(mode_of(dir.path() / "CALLERS.ASC"), 0640u);
    EXPECT_EQ(mode_of(dir.path() / "CALLERS.UTF8.ANS"), 0604u);
    EXPECT_EQ(dir.files().size(), 3u) << "no temporary file is left";
}

TEST(BulletinCopiesProgram, RefusesWhatIsNoBulletinOrNoPlaceForItsCopies) {
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> prepare;
        std::string argument;  // below the temporary directory
        int exit_code;
        std::string message;
    };
    const std::string long_name = std::string(71, 'b') + ".ans";  // its UTF-8 copy's name is 80
    const Case cases[] = {
        {"no bulletin", [](const TempDir&) {}, "bulletin.ans", 1,
         "quillmoor-bulletin-copies: cannot read the bulletin \"bulletin.ans\" (No such file or "
         "directory)\n"},
        {"no directory", [](const TempDir&) {}, "text/bulletin.ans", 1,
         "quillmoor-bulletin-copies: cannot reach the bulletin"},
        {"a FIFO, not waited on",
         [](const TempDir& dir) { ASSERT_EQ(::mkfifo(dir.file("bulletin.ans").c_str(), 0600), 0); },
         "bulletin.ans", 1,
         "quillmoor-bulletin-copies: the bulletin \"bulletin.ans\" is not a file\n"},
        {"a directory",
         [](const TempDir& dir) { fs::create_directory(dir.path() / "bulletin.ans"); },
         "bulletin.ans", 1,
         "quillmoor-bulletin-copies: the bulletin \"bulletin.ans\" is not a file\n"},
        {"a directory where a copy goes",
         [](const TempDir& dir) {
             dir.write("bulletin.ans", kBulletin);
             fs::create_directory(dir.path() / "bulletin.asc");
         },
         "bulletin.ans", 1,
         "quillmoor-bulletin-copies: cannot write \"bulletin.asc\" (access denied)\n"},
        {"names that do not fit",
         [&long_name](const TempDir& dir) { dir.write(long_name, kBulletin); }, long_name, 1,
         "quillmoor-bulletin-copies: the copies' names, such as \"" + long_name.substr(0, 71) +
             ".utf8.ans\", are longer than 79 characters\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        c.prepare(dir);
        dir.write("bulletin.utf8.ans", "old");
        const auto files = dir.files();
        const auto run = run_copies(shell_quoted(dir.file(c.argument)));
        EXPECT_EQ(run.exit_code, c.exit_code) << c.name;
        EXPECT_EQ(run.output.rfind(c.message, 0), 0u) << c.name << ": " << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << c.name;
        EXPECT_EQ(dir.files(), files) << c.name << ": the old copies stay as they were";
    }
    const auto usage = run_copies("");
    EXPECT_EQ(usage.exit_code, 2);
    EXPECT_EQ(usage.output, "usage: quillmoor-bulletin-copies BULLETIN.ans\n");
}

TEST(BulletinCopiesProgram, FollowsNoLinkPlantedAsACopyInASharedDirectory) {
    if (const auto why = test_support::why_no_links_can_be_planted()) GTEST_SKIP() << *why;
    TempDir dir(test_support::OthersMay::Enter);
    const std::string kRootsFile = "a file of root's\n";
    dir.write("passwords", kRootsFile);
    test_support::make_shared_directory(dir.path() / "shared");
    dir.write("shared/bulletin.ans", kBulletin);
    ASSERT_TRUE(
        test_support::plant_link_as_nobody("../passwords", dir.path() / "shared/bulletin.asc"));
    const auto run = run_copies(shell_quoted(dir.file("shared/bulletin.ans")));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output,
              "quillmoor-bulletin-copies: cannot write \"bulletin.asc\" (access denied)\n");
    EXPECT_EQ(dir.read("passwords"), kRootsFile);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "shared/bulletin.asc"));
}

}  // namespace
}  // namespace bulletin_copies
