// Names are walked name by name, and a link is followed only as the kernel's protection of shared
// directories would let this process follow it, whatever the machine's fs.protected_symlinks says:
// the tests show the setting as 0 to the process, so that only the walk's own rule can refuse.

#include "common/protected_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>

#include "support/planted_links.h"
#include "support/temp_dir.h"

namespace bbs {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

constexpr uid_t kNobody = 65534;
const std::string kSecret = "root's secret\n";

// The bytes the name opens to, or the error number of the open.
struct Opened {
    int error = 0;
    std::string bytes;
    bool operator==(const Opened&) const = default;
    friend void PrintTo(const Opened& o, std::ostream* os) {
        *os << (o.error != 0 ? "error " + std::to_string(o.error) : "\"" + o.bytes + "\"");
    }
};

Opened open_and_read(const std::string& name) {
    const int fd = open_protected(name, O_RDONLY);
    if (fd < 0) return {errno, ""};
    std::string bytes(256, '\0');
    const ssize_t length = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    bytes.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return {0, bytes};
}

// A tree under a directory nobody may enter: private/ holds root's secret; shared/ is sticky and
// writable by anyone, as /tmp; nobodys/ is the same but nobody's; open/ anyone may write in, but
// it is not sticky.
class LinkTree : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const auto why = test_support::why_no_links_can_be_planted()) GTEST_SKIP() << *why;
        fs::create_directory(dir.path() / "private");
        fs::permissions(dir.path() / "private", fs::perms::owner_all);
        dir.write("private/secret", kSecret);
        test_support::make_shared_directory(dir.path() / "shared");
        test_support::make_shared_directory(dir.path() / "nobodys");
        ASSERT_EQ(::chown(dir.file("nobodys").c_str(), kNobody, kNobody), 0);
        fs::create_directory(dir.path() / "open");
        fs::permissions(dir.path() / "open", fs::perms::all);
    }
    void plant(const std::string& target, const std::string& link, bool by_nobody) const {
        if (by_nobody) {
            ASSERT_TRUE(test_support::plant_link_as_nobody(target, dir.path() / link)) << link;
        } else {
            fs::create_symlink(target, dir.path() / link);
        }
    }

    TempDir dir{test_support::OthersMay::Enter};
};

struct LinkCase {
    const char* name;
    friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
    struct Link {
        const char* at;
        const char* target;
        bool by_nobody;
    };
    std::vector<Link> links;
    const char* opened;  // the name opened, below the tree
    int error;           // 0 when it opens to the secret
};

class PlantedLinks : public LinkTree, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(PlantedLinks, AreFollowedOnlyAsTheProtectionOfSharedDirectoriesAllows) {
    const LinkCase& c = GetParam();
    for (const auto& link : c.links)
        plant(link.target, link.at, link.by_nobody);
    const Opened expected = c.error != 0 ? Opened{c.error, ""} : Opened{0, kSecret};
    EXPECT_EQ(open_and_read(dir.file(c.opened)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedLinks,
    ::testing::Values(
        LinkCase{"TheFileInASharedDirectory",
                 {{"shared/log", "../private/secret", true}},
                 "shared/log",
                 EACCES},
        LinkCase{"ADirectoryOnTheWay",
                 {{"shared/dir", "../private", true}},
                 "shared/dir/secret",
                 EACCES},
        LinkCase{"ReachedThroughALinkOfTheRunsUser",
                 {{"shared/planted", "../private/secret", true},
                  {"open/mine", "../shared/planted", false}},
                 "open/mine",
                 EACCES},
        LinkCase{"OfTheRunsUser", {{"shared/dir", "../private", false}}, "shared/dir/secret", 0},
        LinkCase{"OfTheSharedDirectorysOwner",
                 {{"nobodys/dir", "../private", true}},
                 "nobodys/dir/secret",
                 0},
        LinkCase{"InADirectoryThatIsNotSticky",
                 {{"open/dir", "../private", true}},
                 "open/dir/secret",
                 0},
        // As the kernel walks it: the ".." after a followed link is the parent of where it led.
        LinkCase{"ThroughDotDot",
                 {{"open/dir", "../private/../private", true}},
                 "open/dir/../private/secret",
                 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(LinkTree, AnAbsoluteLinkIsWalkedFromTheRoot) {
    plant((dir.path() / "shared").string(), "open/way", false);
    plant("../private", "shared/dir", true);
    EXPECT_EQ(open_and_read(dir.file("open/way/dir/secret")).error, EACCES);
    plant((dir.path() / "private").string(), "open/absolute", true);
    EXPECT_EQ(open_and_read(dir.file("open/absolute/secret")), (Opened{0, kSecret}));
}

TEST(ProtectedPath, FollowsFortyLinksAndNoMore) {
    for (const int links : {40, 41}) {
        SCOPED_TRACE(std::to_string(links) + " links");
        TempDir dir;
        dir.write("end", kSecret);
        for (int link = 0; link < links; ++link) {
            const std::string to = link + 1 == links ? "end" : "link" + std::to_string(link + 1);
            fs::create_symlink(to, dir.path() / ("link" + std::to_string(link)));
        }
        const Opened expected = links == 40 ? Opened{0, kSecret} : Opened{ELOOP, ""};
        EXPECT_EQ(open_and_read(dir.file("link0")), expected);
    }
}

// Names as long as a directory holds, and paths that links make longer than any path the system
// takes: the walk reaches what the kernel reaches.
TEST(ProtectedPath, WalksWhatTheKernelWalksHoweverLongLinksMakeThePath) {
    TempDir dir;
    dir.write(std::string(255, 'n'), kSecret);
    EXPECT_EQ(open_and_read(dir.file(std::string(255, 'n'))), (Opened{0, kSecret}));
    EXPECT_EQ(open_and_read(dir.file(std::string(256, 'n'))).error, ENAMETOOLONG);

    // Three links, each a target of about 4,000 bytes that begins with the next link: the path
    // left to walk grows to the three targets at once.
    fs::create_directory(dir.path() / "sub");
    dir.write("sub/end", kSecret);
    std::string steps;
    for (int step = 0; step < 1990; ++step)
        steps += "./";
    fs::create_symlink(steps + "sub", dir.path() / "c");
    fs::create_symlink("c/" + steps, dir.path() / "b");
    fs::create_symlink("b/" + steps + "end", dir.path() / "a");
    const int kernel = ::open(dir.file("a").c_str(), O_RDONLY);
    ASSERT_GE(kernel, 0) << "the kernel walks it";
    ::close(kernel);
    EXPECT_EQ(open_and_read(dir.file("a")), (Opened{0, kSecret}));
}

TEST(ProtectedPath, TellsAMissingDirectoryAndAFileWhereADirectoryShouldBe) {
    TempDir dir;
    dir.write("file", kSecret);
    EXPECT_EQ(open_and_read(dir.file("missing/file")).error, ENOENT);
    EXPECT_EQ(open_and_read(dir.file("file/file")).error, ENOTDIR);
    EXPECT_EQ(open_and_read(dir.file("missing")).error, ENOENT);
    const int created = open_protected(dir.file("new"), O_WRONLY | O_CREAT | O_EXCL);
    EXPECT_GE(created, 0);
    ::close(created);
    EXPECT_TRUE(dir.exists("new"));
}

TEST(ProtectedPath, KeepsTheLastLinkWhenAskedAndLeavesTheLinksOfProcToTheOpen) {
    TempDir dir;
    fs::create_symlink("elsewhere", dir.path() / "link");
    ResolvedName kept;
    ASSERT_EQ(resolve_name(dir.file("link"), LastLink::Keep, kept), 0);
    EXPECT_EQ(kept.leaf, "link");
    ResolvedName followed;
    ASSERT_EQ(resolve_name(dir.file("link"), LastLink::Follow, followed), 0);
    EXPECT_EQ(followed.leaf, "elsewhere");
    ResolvedName output;
    ASSERT_EQ(resolve_name("/dev/stdout", LastLink::Follow, output), 0);
    EXPECT_TRUE(output.leaf_is_process_link);
    EXPECT_EQ(output.leaf, "1");
}

}  // namespace
}  // namespace bbs
