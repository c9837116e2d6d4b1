// The feeder's files are reached name by name under the protection of shared directories,
// whatever the machine's fs.protected_symlinks says: a link that another user planted in a sticky
// directory anyone may write in, as a file or as a directory on the way to it, is refused (access
// denied) at that file's open, and the file it names stays as it was, also for a run as root.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "support/planted_links.h"
#include "zemfeed_fixture.h"

namespace bbs::feeder::testing {
namespace {

namespace fs = std::filesystem;

const std::string kRootsFile = "a file of root's\r\n";

struct LinkCase {
    const char* name;
    friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
    const char* link;              // planted by nobody, in a sticky directory anyone may write in
    const char* target;            // of the link
    const char* last_caller_file;  // the control file's lines
    const char* log;
    std::string console;  // up to the refusal
};

class ZemfeedPlantedLinks : public ZemfeedDirectory,
                            public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ZemfeedPlantedLinks, AreRefusedAtTheirOpen) {
    const LinkCase& c = GetParam();
    if (const auto why = test_support::why_no_links_can_be_planted()) GTEST_SKIP() << *why;
    set_up({Call{}});
    dir.write("zemfeed.ctl", dos_lines({c.last_caller_file, c.log}));
    fs::create_directory(dir.path() / "private");
    dir.write("private/passwords", kRootsFile);
    dir.write("private/LASTCALL.BBS", record_bytes(Call{}));
    // The BBS directory itself is shared, for the planted guard.
    test_support::make_shared_directory(dir.path());
    test_support::make_shared_directory(dir.path() / "shared");
    if (std::string(c.link) == "dupe.dat") fs::remove(dir.path() / "dupe.dat");
    ASSERT_TRUE(test_support::plant_link_as_nobody(c.target, dir.path() / c.link));

    const RunOutcome outcome = run();
    EXPECT_EQ(outcome.exit_code, 5);
    EXPECT_EQ(outcome.console, c.console);
    EXPECT_EQ(dir.read("private/passwords"), kRootsFile);
    EXPECT_EQ(dir.read("mailer.log"), kMailerLog);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZemfeedPlantedLinks,
    ::testing::Values(
        LinkCase{"LastCallerFilesDirectory", "shared/dir", "../private", "shared/dir/LASTCALL.BBS",
                 "mailer.log", "Runtime error 005 at 0002:0001.\r\n"},
        LinkCase{"TheLog", "shared/log", "../private/passwords", "LASTCALL.BBS", "shared/log",
                 count_lines(1, 1) + "Runtime error 005 at 0004:0001.\r\n"},
        LinkCase{"TheLogsDirectory", "shared/dir", "../private", "LASTCALL.BBS",
                 "shared/dir/passwords", count_lines(1, 1) + "Runtime error 005 at 0004:0001.\r\n"},
        LinkCase{"TheGuard", "dupe.dat", "private/passwords", "LASTCALL.BBS", "mailer.log",
                 count_lines(1, 1) + "Runtime error 005 at 0003:0001.\r\n"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bbs::feeder::testing
