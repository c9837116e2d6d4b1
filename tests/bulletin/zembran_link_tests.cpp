// The bulletin's symbolic links, as the built zembran follows them: only as the system's
// protection of shared directories would let the run follow them, whatever that setting is on
// this machine. A link that another user planted in a sticky directory anyone may write in is
// refused (access denied), and the file it names stays as it was, also for a run as root.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "bulletin_files.h"
#include "support/planted_links.h"
#include "support/unprivileged_user.h"
#include "temp_dir.h"
#include "zembran_runs.h"

namespace bbs::zembran {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

constexpr uid_t kNobody = 65534;
const std::string kRootsFile = "a file of root's\n";

std::string new_bulletin() {
    return testing::bulletin("23-6-1997", {testing::example_row()}, "1");
}

struct LinkCase {
    const char* name;
    friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
    mode_t directory_mode;  // of the directory the link is in
    uid_t directory_owner;
    bool planted_by_nobody;  // the link is made by an ordinary user, not by the run's user
    bool followed;
};

class ZembranLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ZembranLinks, AreFollowedOnlyAsTheProtectionOfSharedDirectoriesAllows) {
    const LinkCase& c = GetParam();
    if (const auto why = test_support::why_no_links_can_be_planted()) GTEST_SKIP() << *why;
    TempDir dir;
    dir.write("mailer.log", testing::example_log());
    dir.write("zembran.ctl", testing::control("mailer.log", "shared/callers.ans"));
    dir.write("passwords", kRootsFile);
    fs::create_directory(dir.path() / "shared");
    ASSERT_EQ(::chown(dir.file("shared").c_str(), c.directory_owner, c.directory_owner), 0);
    ASSERT_EQ(::chmod(dir.file("shared").c_str(), c.directory_mode), 0);
    const std::string make_link =
        (c.planted_by_nobody ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "") +
        std::string("ln -s ../passwords ") +
        test_support::shell_quoted(dir.file("shared/callers.ans"));
    ASSERT_EQ(std::system(make_link.c_str()), 0);

    const testing::RunOutcome outcome = testing::run_zembran(dir);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "shared/callers.ans"));
    if (c.followed) {
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(dir.read("passwords"), new_bulletin());
    } else {
        EXPECT_EQ(outcome.exit_code, 5);
        EXPECT_EQ(outcome.console,
                  testing::start_lines("23-6-1997") + "Runtime error 005 at 0001:0004.\r\n");
        EXPECT_EQ(dir.read("passwords"), kRootsFile);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "shared"), {}), 1)
        << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZembranLinks,
    ::testing::Values(LinkCase{"PlantedInASharedDirectory", 01777, 0, true, false},
                      LinkCase{"OfTheRunsUserInASharedDirectory", 01777, 0, false, true},
                      LinkCase{"OfTheSharedDirectorysOwner", 01777, kNobody, true, true},
                      LinkCase{"InADirectoryThatIsNotSticky", 0777, 0, true, true},
                      LinkCase{"InAStickyDirectoryOnlyItsOwnerWrites", 01755, kNobody, true, true}),
    [](const auto& test) { return std::string(test.param.name); });

// Every name of both paths is walked under the rule: a link planted as a directory on the way to
// the bulletin or the log, or as the log itself, is refused like a planted bulletin.
struct OnTheWayCase {
    const char* name;
    friend void PrintTo(const OnTheWayCase& c, std::ostream* os) { *os << c.name; }
    const char* link;    // in shared/, the sticky directory anyone may write in
    const char* target;  // of the link
    const char* log;     // the control file's lines
    const char* bulletin;
    const char* site;  // of the refusal
};

class ZembranLinksOnTheWay : public ::testing::TestWithParam<OnTheWayCase> {};

TEST_P(ZembranLinksOnTheWay, PlantedByAnotherUserAreRefused) {
    const OnTheWayCase& c = GetParam();
    if (const auto why = test_support::why_no_links_can_be_planted()) GTEST_SKIP() << *why;
    TempDir dir;
    dir.write("mailer.log", testing::example_log());
    dir.write("zembran.ctl", testing::control(c.log, c.bulletin));
    fs::create_directory(dir.path() / "private");
    dir.write("private/passwords", kRootsFile);
    dir.write("private/mailer.log", testing::example_log());
    test_support::make_shared_directory(dir.path() / "shared");
    ASSERT_TRUE(test_support::plant_link_as_nobody(c.target, dir.path() / "shared" / c.link));

    const testing::RunOutcome outcome = testing::run_zembran(dir);
    EXPECT_EQ(outcome.exit_code, 5);
    EXPECT_EQ(outcome.console,
              testing::start_lines("23-6-1997") + "Runtime error 005 at " + c.site + ".\r\n");
    EXPECT_EQ(dir.read("private/passwords"), kRootsFile);
    EXPECT_FALSE(dir.exists("callers.ans"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "private"), {}), 2)
        << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZembranLinksOnTheWay,
    ::testing::Values(OnTheWayCase{"BulletinsDirectory", "dir", "../private", "mailer.log",
                                   "shared/dir/passwords", "0001:0004"},
                      OnTheWayCase{"LogsDirectory", "dir", "../private", "shared/dir/mailer.log",
                                   "callers.ans", "0001:0003"},
                      OnTheWayCase{"TheLog", "log", "../private/mailer.log", "shared/log",
                                   "callers.ans", "0001:0003"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ZembranLinkChains, FollowsFortyLinksAndNoMore) {
    for (const int links : {40, 41}) {
        SCOPED_TRACE(std::to_string(links) + " links");
        TempDir dir;
        dir.write("mailer.log", testing::example_log());
        dir.write("zembran.ctl", testing::control("mailer.log", "link0"));
        for (int link = 0; link < links; ++link) {
            const std::string to =
                link + 1 == links ? "callers.ans" : "link" + std::to_string(link + 1);
            fs::create_symlink(to, dir.path() / ("link" + std::to_string(link)));
        }
        const testing::RunOutcome outcome = testing::run_zembran(dir);
        if (links == 40) {
            EXPECT_EQ(outcome.exit_code, 0);
            EXPECT_EQ(dir.read("callers.ans"), new_bulletin());
        } else {
            EXPECT_EQ(outcome.exit_code, 3);
            EXPECT_FALSE(dir.exists("callers.ans"));
        }
    }
}

}  // namespace
}  // namespace bbs::zembran
