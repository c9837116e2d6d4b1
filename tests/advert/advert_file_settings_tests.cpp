// The files the advert's settings name, the recording (ADVERT_RECORD), the snapshot folder
// (ADVERT_SNAPSHOT_DIR) and the ROM image (ADVERT_VGA_ROM), as the built advert opens them:
// reached name by name under the protection of shared directories, whatever the machine's
// fs.protected_symlinks says; a recording only in a regular file or a new one, the ROM image only
// in a regular file, refused at once where a FIFO would hold the open up; and their names
// quoted in every message.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "pc/vga_rom.h"
#include "support/planted_links.h"
#include "support/temp_dir.h"
#include "support/unprivileged_user.h"

namespace advert {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

const std::string kRootsFile = "a file of root's\n";

struct AdvertRun {
    int exit_code = -1;
    std::string errors;
};

// The advert on the headless display in the directory, with the settings given as shell words.
AdvertRun run_advert(const TempDir& dir, const std::string& settings) {
    const std::string command = "cd " + test_support::shell_quoted(dir.path().string()) +
                                " && ADVERT_DISPLAY=headless ADVERT_KEYS=100:esc,200:esc,300:esc " +
                                settings + " timeout 20 " ADVERT_BINARY " 2>errors.txt";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read("errors.txt")};
}

struct PlantedCase {
    const char* name;
    friend void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.name; }
    const char* link;    // in shared/, the sticky directory anyone may write in
    const char* target;  // of the link
    const char* settings;
    const char* refusal;  // in the message
};

class AdvertPlantedLinks : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(AdvertPlantedLinks, AreABadSettingAndTheFileTheyNameStaysAsItWas) {
    const PlantedCase& c = GetParam();
    if (const auto why = test_support::why_no_links_can_be_planted()) GTEST_SKIP() << *why;
    TempDir dir(test_support::OthersMay::Enter);
    fs::create_directory(dir.path() / "private");
    dir.write("private/passwords", kRootsFile);
    fs::copy_file(pc::kDefaultVgaRomPath, dir.path() / "private/rom.bin");
    test_support::make_shared_directory(dir.path() / "shared");
    ASSERT_TRUE(test_support::plant_link_as_nobody(c.target, dir.path() / "shared" / c.link));

    const AdvertRun run = run_advert(dir, c.settings);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.errors.find(c.refusal), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line: " << run.errors;
    EXPECT_EQ(dir.read("private/passwords"), kRootsFile);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "private"), {}), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdvertPlantedLinks,
    ::testing::Values(PlantedCase{"TheRecording", "advert.gif", "../private/passwords",
                                  "ADVERT_RECORD=shared/advert.gif",
                                  "\"shared/advert.gif\" cannot be reached"},
                      PlantedCase{"TheRecordingsDirectory", "dir", "../private",
                                  "ADVERT_RECORD=shared/dir/passwords", "cannot be reached"},
                      PlantedCase{"TheSnapshotFolder", "dir", "../private",
                                  "ADVERT_SNAPSHOTS=50 ADVERT_SNAPSHOT_DIR=shared/dir",
                                  "\"shared/dir\" cannot be reached"},
                      PlantedCase{"TheRomImage", "rom.bin", "../private/rom.bin",
                                  "ADVERT_VGA_ROM=shared/rom.bin",
                                  "image \"shared/rom.bin\": Permission denied"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(AdvertRecording, IsRefusedAtOnceWhereItIsNoRegularFile) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("advert.gif").c_str(), 0600), 0);
    for (const char* name : {"advert.gif", "/dev/null"}) {
        SCOPED_TRACE(name);
        const auto start = std::chrono::steady_clock::now();
        const AdvertRun run = run_advert(dir, std::string("ADVERT_RECORD=") + name);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.errors, std::string("ADVERT_RECORD: \"") + name +
                                  "\" is not a regular file (a recording is written to a regular "
                                  "file or a new one)\n");
    }
}

TEST(AdvertRomImage, IsRefusedAtOnceWhereItIsNoRegularFile) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("rom.bin").c_str(), 0600), 0);
    for (const char* name : {"rom.bin", "/dev/zero"}) {
        SCOPED_TRACE(name);
        const auto start = std::chrono::steady_clock::now();
        const AdvertRun run = run_advert(dir, std::string("ADVERT_VGA_ROM=") + name);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_NE(run.errors.find(std::string("image \"") + name + "\": not a regular file"),
                  std::string::npos)
            << run.errors;
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line: " << run.errors;
    }
}

// A name with the bytes that clear a screen, in each message a recording's name can reach.
TEST(AdvertRecording, NamesAreQuotedInEveryMessage) {
    TempDir dir;
    const std::string clear =
        "\x1b[2J\xc2\x9b"
        "2J";
    const std::string shown = "\\x1b[2J\\xc2\\x9b2J";
    struct Case {
        std::string name;
        int exit_code;
        std::string message;
    };
    for (const Case& c :
         {Case{"missing" + clear + "/advert.gif", 2,
               "the directory \"missing" + shown + "\" of the recording is not there"},
          Case{"/proc/" + clear + ".gif", 1, "cannot create \"/proc/" + shown + ".gif\""}}) {
        SCOPED_TRACE(c.message);
        const AdvertRun run =
            run_advert(dir, "ADVERT_RECORD=" + test_support::shell_quoted(c.name));
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find('\x1b'), std::string::npos);
        EXPECT_EQ(run.errors.find("\xc2\x9b"), std::string::npos);
    }
}

}  // namespace
}  // namespace advert
