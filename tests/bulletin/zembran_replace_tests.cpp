// How the built zembran puts a new bulletin in place: by a rename over the old one where it can,
// keeping what the BBS needs of the old file, and in place where a rename cannot stand in.

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bulletin_files.h"
#include "support/at_moment.h"
#include "support/fault_injection.h"
#include "support/planted_links.h"
#include "support/unprivileged_user.h"
#include "temp_dir.h"
#include "zembran_runs.h"

namespace bbs::zembran {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

const std::string kOldBulletin = "the bulletin of the last good run\r\n";

std::string new_bulletin() {
    return testing::bulletin("23-6-1997", {testing::example_row()}, "1");
}

class ZembranReplace : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.write("mailer.log", testing::example_log());
        bulletin_is("callers.ans");
    }
    void bulletin_is(std::string_view path) {
        dir.write("zembran.ctl", testing::control("mailer.log", path));
    }
    struct stat status_of(std::string_view name) const {
        struct stat info {};
        EXPECT_EQ(::lstat(dir.file(name).c_str(), &info), 0) << name;
        return info;
    }
    // The names in the directory: a temporary file left behind would show here.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            found.insert(entry.path().filename().string());
        return found;
    }

    TempDir dir;
};

TEST_F(ZembranReplace, AReaderOfTheOldBulletinKeepsReadingItWhole) {
    dir.write("callers.ans", kOldBulletin);
    const int reader = ::open(dir.file("callers.ans").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(testing::run_zembran(dir).exit_code, 0);
    std::string seen(4096, '\0');
    const ssize_t length = ::read(reader, seen.data(), seen.size());
    ::close(reader);
    EXPECT_EQ(seen.substr(0, length > 0 ? static_cast<std::size_t>(length) : 0), kOldBulletin);
    EXPECT_EQ(dir.read("callers.ans"), new_bulletin());
    EXPECT_EQ(names(), (std::set<std::string>{"callers.ans", "mailer.log", "zembran.ctl"}));
}

TEST_F(ZembranReplace, KeepsThePermissionBitsAndTheOwnerOfTheOldBulletin) {
    dir.write("callers.ans", kOldBulletin);
    ::chmod(dir.file("callers.ans").c_str(), 0640);
    const bool as_root = ::geteuid() == 0;
    if (as_root) {
        ASSERT_EQ(::chown(dir.file("callers.ans").c_str(), 65534, 65534), 0);
    }
    const struct stat before = status_of("callers.ans");

    EXPECT_EQ(testing::run_zembran(dir).exit_code, 0);
    const struct stat after = status_of("callers.ans");
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a rename";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(dir.read("callers.ans"), new_bulletin());
}

// The BBS package may read the bulletin through an ACL entry of its own user: the new file keeps
// the old one's ACL, and its other extended attributes.
TEST_F(ZembranReplace, KeepsTheAccessControlListAndTheAttributesOfTheOldBulletin) {
    dir.write("callers.ans", kOldBulletin);
    const std::string bulletin = dir.file("callers.ans");
    ::chmod(bulletin.c_str(), 0600);
    constexpr std::string_view kNote = "kept by the sysop";
    const acl_t granted = ::acl_from_text("u::rw-,u:65534:r--,g::---,m::r--,o::---");
    ASSERT_NE(granted, nullptr);
    const bool set =
        ::acl_set_file(bulletin.c_str(), ACL_TYPE_ACCESS, granted) == 0 &&
        ::setxattr(bulletin.c_str(), "user.bbs.note", kNote.data(), kNote.size(), 0) == 0;
    ::acl_free(granted);
    if (!set) GTEST_SKIP() << "the file system here keeps no ACLs or user attributes";
    const ino_t before = status_of("callers.ans").st_ino;

    EXPECT_EQ(testing::run_zembran(dir).exit_code, 0);
    EXPECT_NE(status_of("callers.ans").st_ino, before) << "replaced by a rename";
    EXPECT_EQ(dir.read("callers.ans"), new_bulletin());
    const acl_t kept = ::acl_get_file(bulletin.c_str(), ACL_TYPE_ACCESS);
    ASSERT_NE(kept, nullptr);
    char* text = ::acl_to_any_text(kept, nullptr, ',', TEXT_NUMERIC_IDS);
    EXPECT_STREQ(text, "user::rw-,user:65534:r--,group::---,mask::r--,other::---");
    ::acl_free(text);
    ::acl_free(kept);
    std::string note(64, '\0');
    const ssize_t length = ::getxattr(bulletin.c_str(), "user.bbs.note", note.data(), note.size());
    EXPECT_EQ(note.substr(0, length > 0 ? static_cast<std::size_t>(length) : 0), kNote);
    EXPECT_EQ(names(), (std::set<std::string>{"callers.ans", "mailer.log", "zembran.ctl"}));
}

// The system's list of attributes (/etc/xattr.conf) names those that a copy leaves behind, by
// pattern and with comments; the others are copied.
TEST_F(ZembranReplace, LeavesBehindTheAttributesTheSystemsListSaysToSkip) {
    std::ifstream list("/etc/xattr.conf");
    const std::string listed((std::istreambuf_iterator<char>(list)), {});
    if (listed.find("user.Beagle.*") == std::string::npos)
        GTEST_SKIP() << "this system's /etc/xattr.conf does not skip user.Beagle.*";
    dir.write("callers.ans", kOldBulletin);
    const std::string bulletin = dir.file("callers.ans");
    if (::setxattr(bulletin.c_str(), "user.Beagle.index", "x", 1, 0) != 0 ||
        ::setxattr(bulletin.c_str(), "user.Beagle", "y", 1, 0) != 0)
        GTEST_SKIP() << "the file system here keeps no user attributes";

    EXPECT_EQ(testing::run_zembran(dir).exit_code, 0);
    EXPECT_EQ(dir.read("callers.ans"), new_bulletin());
    char value[8];
    EXPECT_LT(::getxattr(bulletin.c_str(), "user.Beagle.index", value, sizeof value), 0);
    EXPECT_EQ(errno, ENODATA);
    EXPECT_EQ(::getxattr(bulletin.c_str(), "user.Beagle", value, sizeof value), 1)
        << "the pattern takes only names below user.Beagle";
}

TEST_F(ZembranReplace, ANewBulletinGetsTheBitsOfAFileCreatedPlainly) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(testing::run_zembran(dir).exit_code, 0);
    EXPECT_EQ(status_of("callers.ans").st_mode & 07777, 0666u & ~mask);
    EXPECT_EQ(names(), (std::set<std::string>{"callers.ans", "mailer.log", "zembran.ctl"}));
}

TEST_F(ZembranReplace, FollowsASymbolicLinkToTheBulletin) {
    fs::create_directory(dir.path() / "text");
    dir.write("text/real.ans", kOldBulletin);
    fs::create_symlink("text/real.ans", dir.path() / "callers.ans");
    fs::create_symlink("text/missing.ans", dir.path() / "dangling.ans");

    EXPECT_EQ(testing::run_zembran(dir).exit_code, 0);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "callers.ans"));
    EXPECT_EQ(dir.read("text/real.ans"), new_bulletin());

    bulletin_is("dangling.ans");
    EXPECT_EQ(testing::run_zembran(dir).exit_code, 0);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling.ans"));
    EXPECT_EQ(dir.read("text/missing.ans"), new_bulletin());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "text"), {}), 2);
}

// A link may lead to a bulletin whose name is longer than a control file's line holds. The
// temporary file is named after the bulletin with a dot before, and a dot and six characters after:
// where that name is longer than a directory holds, the bulletin is written in place.
TEST_F(ZembranReplace, ReplacesABulletinOfALongNameAndWritesOneTooLongForItsTemporaryInPlace) {
    for (const std::size_t length : {247, 248, 255}) {
        SCOPED_TRACE(std::to_string(length) + " characters");
        const std::string name(length, 'b');
        dir.write(name, kOldBulletin);
        fs::remove(dir.path() / "callers.ans");
        fs::create_symlink(name, dir.path() / "callers.ans");
        const ino_t before = status_of(name).st_ino;

        EXPECT_EQ(testing::run_zembran(dir).exit_code, 0);
        EXPECT_EQ(dir.read(name), new_bulletin());
        EXPECT_EQ(status_of(name).st_ino == before, length > 247);
        EXPECT_EQ(names(),
                  (std::set<std::string>{"callers.ans", "mailer.log", name, "zembran.ctl"}));
        fs::remove(dir.path() / name);
    }
}

TEST_F(ZembranReplace, WritesAFifoInPlace) {
    ASSERT_EQ(::mkfifo(dir.file("callers.fifo").c_str(), 0666), 0);
    bulletin_is("callers.fifo");
    std::string received;
    std::thread reader([&] {
        const int fifo = ::open(dir.file("callers.fifo").c_str(), O_RDONLY | O_CLOEXEC);
        char block[4096];
        for (ssize_t count; (count = ::read(fifo, block, sizeof block)) > 0;)
            received.append(block, static_cast<std::size_t>(count));
        ::close(fifo);
    });
    EXPECT_EQ(testing::run_zembran(dir).exit_code, 0);
    reader.join();
    EXPECT_EQ(received, new_bulletin());
}

// A run that would wait for ever is stopped, and fails the test.
testing::RunOptions stopped_after_a_while() {
    testing::RunOptions options;
    options.wrapper = "timeout 20 ";
    return options;
}

// A FIFO no one reads would hold the open up for ever; the run ends at once instead (access denied:
// nobody takes the bulletin), and the FIFO stays as it was.
TEST_F(ZembranReplace, EndsAtOnceAtAFifoNoOneReads) {
    ASSERT_EQ(::mkfifo(dir.file("callers.fifo").c_str(), 0666), 0);
    bulletin_is("callers.fifo");
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = testing::run_zembran(dir, stopped_after_a_while());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(outcome.exit_code, 5);
    EXPECT_EQ(outcome.console,
              testing::start_lines("23-6-1997") + "Runtime error 005 at 0001:0004.\r\n");
    EXPECT_TRUE(S_ISFIFO(status_of("callers.fifo").st_mode));
}

// Another user's FIFO planted at the bulletin's name in a directory anyone may write in is refused
// as the kernel's fs.protected_fifos refuses it, whatever the machine's setting: root's run would
// otherwise write the callers' bulletin to whoever reads the FIFO, or wait for ever.
TEST_F(ZembranReplace, RefusesAStrangersFifoInASharedDirectory) {
    if (auto why = test_support::why_no_links_can_be_planted()) GTEST_SKIP() << *why;
    test_support::make_shared_directory(dir.path() / "shared");
    ASSERT_TRUE(test_support::plant_fifo_as_nobody(dir.path() / "shared" / "callers.ans"));
    bulletin_is("shared/callers.ans");
    std::atomic<bool> done{false};
    std::string received;
    // A reader as the stranger would have one: the open must be refused all the same.
    std::thread reader([&] {
        const int fifo =
            ::open(dir.file("shared/callers.ans").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        char block[4096];
        while (!done) {
            const ssize_t count = ::read(fifo, block, sizeof block);
            if (count > 0) received.append(block, static_cast<std::size_t>(count));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::close(fifo);
    });
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = testing::run_zembran(dir, stopped_after_a_while());
    done = true;
    reader.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(outcome.exit_code, 5);
    EXPECT_EQ(outcome.console,
              testing::start_lines("23-6-1997") + "Runtime error 005 at 0001:0004.\r\n");
    EXPECT_EQ(received, "");
    EXPECT_TRUE(S_ISFIFO(status_of("shared/callers.ans").st_mode));
}

// A bulletin that is a mount point of its own, as a container gets a file of its host (a bind
// mount), cannot be renamed over (EBUSY, or EXDEV from another file system): it is written in
// place, and the file it stands for gets the new bulletin.
TEST_F(ZembranReplace, WritesABindMountedBulletinInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "a bind mount needs root";
    struct Source {
        const char* name;
        std::string file;
    };
    std::vector<Source> sources = {{"the same file system", dir.file("host.ans")}};
    // /dev/shm is a file system of its own (tmpfs) where it is there.
    if (fs::is_directory("/dev/shm"))
        sources.push_back(
            {"another file system", "/dev/shm/" + dir.path().filename().string() + ".ans"});
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        {
            std::ofstream(source.file, std::ios::binary) << kOldBulletin;
            std::ofstream(dir.file("callers.ans"), std::ios::binary) << "";
        }
        if (::mount(source.file.c_str(), dir.file("callers.ans").c_str(), nullptr, MS_BIND,
                    nullptr) != 0)
            GTEST_SKIP() << "no bind mount can be made here";
        const auto outcome = testing::run_zembran(dir);
        const std::string seen = dir.read("callers.ans");
        const auto names_left = names();
        ::umount2(dir.file("callers.ans").c_str(), MNT_DETACH);
        EXPECT_EQ(outcome.exit_code, 0) << outcome.console;
        EXPECT_EQ(seen, new_bulletin());
        std::ifstream host(source.file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(host), {}), new_bulletin());
        EXPECT_EQ(names_left.size(), names().size()) << "no temporary file is left behind";
        fs::remove(source.file);
    }
}

// Eight nodes put their bulletins in place at once while a caller reads the bulletin again and
// again: every read is a whole bulletin, and no run falls back to writing in place, which the
// open of the bulletin's own name with O_TRUNC would show in the runs' system calls.
TEST_F(ZembranReplace, EightNodesReplacingOneBulletinNeverShowACallerAPart) {
    constexpr int kNodes = 8;
    constexpr int kRunsPerNode = 30;
    dir.write("callers.ans", new_bulletin());
    TempDir traces;
    std::atomic<bool> replacing{true};
    std::atomic<int> reads{0};
    std::atomic<int> partial_reads{0};
    std::thread caller([&] {
        while (replacing) {
            if (dir.read("callers.ans") != new_bulletin()) ++partial_reads;
            ++reads;
        }
    });
    std::atomic<int> failed_runs{0};
    std::vector<std::thread> nodes;
    for (int node = 0; node < kNodes; ++node) {
        nodes.emplace_back([&, node] {
            testing::RunOptions options;
            for (int run = 0; run < kRunsPerNode; ++run) {
                const std::string trace = traces.file(std::to_string(node * kRunsPerNode + run));
                options.wrapper = test_support::without_leak_checks() +
                                  "strace -f -qq -e trace=openat -o '" + trace + "' ";
                if (testing::run_zembran(dir, options).exit_code != 0) ++failed_runs;
            }
        });
    }
    for (std::thread& node : nodes)
        node.join();
    replacing = false;
    caller.join();

    EXPECT_EQ(failed_runs, 0);
    EXPECT_GT(reads, 0);
    EXPECT_EQ(partial_reads, 0) << "of " << reads << " reads";
    // An open of the bulletin's own name for writing that cuts it: "callers.ans",
    // O_WRONLY|...|O_TRUNC.
    int in_place_writes = 0;
    const std::string opened = "\"callers.ans\", O_WRONLY";
    for (const auto& [name, calls] : traces.files()) {
        for (std::size_t at = calls.find(opened); at != std::string::npos;
             at = calls.find(opened, at + 1)) {
            const std::size_t flags_end = calls.find_first_of(",)", at + opened.size());
            if (calls.substr(at, flags_end - at).find("O_TRUNC") != std::string::npos)
                ++in_place_writes;
        }
    }
    EXPECT_EQ(in_place_writes, 0) << "of " << kNodes * kRunsPerNode << " runs";
    EXPECT_EQ(dir.read("callers.ans"), new_bulletin());
    EXPECT_EQ(names(), (std::set<std::string>{"callers.ans", "mailer.log", "zembran.ctl"}));
}

// What came through the standard output of a run, a pipe or a socket, and its exit code.
struct Through {
    int exit_code = -1;
    std::string output;
};

Through run_on(const TempDir& dir, bool socket) {
    int ends[2];
    if ((socket ? ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends)
                : ::pipe2(ends, O_CLOEXEC)) != 0)
        return {};
    const std::string faked_clock = test_support::faked_clock_tool();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(ends[1], 1);
        const int nothing = ::open("/dev/null", O_RDONLY);
        ::dup2(nothing, 0);
        if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
        ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
        ::execl(faked_clock.c_str(), faked_clock.c_str(), "1997-06-23 12:00:00", ZEMBRAN_PATH,
                nullptr);
        ::_exit(127);
    }
    ::close(ends[1]);
    Through through;
    char block[4096];
    for (ssize_t count; (count = ::read(ends[0], block, sizeof block)) > 0;)
        through.output.append(block, static_cast<std::size_t>(count));
    ::close(ends[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status))
        through.exit_code = WEXITSTATUS(status);
    return through;
}

// As under inetd or a BBS door, the standard output is a pipe or a socket: the names that stand
// for it are written in place, after the start lines.
TEST_F(ZembranReplace, WritesTheStandardOutputInPlaceByItsNames) {
    for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        for (const bool socket : {false, true}) {
            SCOPED_TRACE(std::string(name) + (socket ? " on a socket" : " on a pipe"));
            bulletin_is(name);
            const Through through = run_on(dir, socket);
            EXPECT_EQ(through.exit_code, 0);
            EXPECT_EQ(through.output, testing::start_lines("23-6-1997") + new_bulletin());
        }
    }
}

TEST_F(ZembranReplace, WritesInPlaceWhereNoFileMayBeCreatedBesideTheBulletin) {
    if (!test_support::ordinary_user_run(ZEMBRAN_PATH))
        GTEST_SKIP() << "an ordinary user cannot run programs here";
    fs::create_directory(dir.path() / "locked");
    dir.write("locked/callers.ans", kOldBulletin);
    ::chmod(dir.file("locked/callers.ans").c_str(), 0666);
    ::chmod(dir.file("locked").c_str(), 0555);
    bulletin_is("locked/callers.ans");
    const ino_t before = status_of("locked/callers.ans").st_ino;

    EXPECT_EQ(testing::run_zembran(dir, testing::as_nobody(true)).exit_code, 0);
    EXPECT_EQ(dir.read("locked/callers.ans"), new_bulletin());
    EXPECT_EQ(status_of("locked/callers.ans").st_ino, before);
}

// A bulletin of another user that the run may write but not give away: a rename would hand it to
// the run's user (or be refused in a sticky directory), so it is written in place and keeps its
// owner.
TEST_F(ZembranReplace, WritesInPlaceABulletinWhoseOwnerCouldNotBeKept) {
    if (!test_support::ordinary_user_run(ZEMBRAN_PATH))
        GTEST_SKIP() << "an ordinary user cannot run programs here";
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the bulletin to another user";
    fs::create_directory(dir.path() / "shared");
    ::chmod(dir.file("shared").c_str(), 01777);
    dir.write("shared/callers.ans", kOldBulletin);
    ::chmod(dir.file("shared/callers.ans").c_str(), 0666);
    ASSERT_EQ(::chown(dir.file("shared/callers.ans").c_str(), 0, 0), 0);
    bulletin_is("shared/callers.ans");
    const ino_t before = status_of("shared/callers.ans").st_ino;

    EXPECT_EQ(testing::run_zembran(dir, testing::as_nobody(true)).exit_code, 0);
    EXPECT_EQ(dir.read("shared/callers.ans"), new_bulletin());
    const struct stat after = status_of("shared/callers.ans");
    EXPECT_EQ(after.st_ino, before);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "shared"), {}), 1);
}

}  // namespace
}  // namespace bbs::zembran
