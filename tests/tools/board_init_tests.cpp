// quillmoor-board-init as a sysop runs it: the files of a new board's folder, byte for byte, with
// paths that fit together; and what it refuses, making nothing: anything of the board's there
// already (a link included), a folder too deep for a control file's paths, a name a control file
// cannot hold, and a link another user planted on the way.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "support/planted_links.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"
#include "support/unprivileged_user.h"

namespace board_init {
namespace {

namespace fs = std::filesystem;
using test_support::shell_quoted;
using test_support::TempDir;

constexpr char kProgram[] = "quillmoor-board-init: ";

test_support::ShellRun board_init(const std::string& argument, const fs::path& from = "/") {
    return test_support::run_shell("cd " + shell_quoted(from.string()) + " && '" BOARD_INIT "' " +
                                   shell_quoted(argument));
}

mode_t mode_of(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Every name below the directory, links and folders included.
std::set<std::string> names_below(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        names.insert(fs::relative(entry.path(), directory).string());
    return names;
}

TEST(BoardInit, MakesTheFolderWithControlFilesThatFitTogetherAndItsScript) {
    TempDir dir;
    // A relative name, and one with slashes at its end, give the folder's absolute path.
    for (const auto& [argument, folder] :
         {std::pair{std::string("board"), dir.path() / "board"},
          std::pair{std::string("./made//"), dir.path() / "made"}}) {
        const auto run = board_init(argument, dir.path());
        ASSERT_EQ(run.exit_code, 0) << run.output;
        EXPECT_NE(run.output.find("The board's folder " + folder.string() + " is made"),
                  std::string::npos)
            << run.output;
        const std::string f = folder.string();
        EXPECT_EQ(dir.read(argument + "/zembran.ctl"),
                  f + "/mailer.log\r\n" + f + "/bulletin.ans\r\n");
        EXPECT_EQ(dir.read(argument + "/zemfeed.ctl"),
                  f + "/lastcall.bbs\r\n" + f + "/mailer.log\r\n");
        EXPECT_TRUE(dir.exists(argument + "/dupe.dat"));
        EXPECT_EQ(dir.read(argument + "/dupe.dat"), "");
        const std::string script = dir.read(argument + "/after-call.sh");
        EXPECT_EQ(script.rfind("#!/bin/sh\n", 0), 0u);
        EXPECT_NE(script.find("\nboard='" + f + "'\n"), std::string::npos) << script;
        // In the build tree the programs are not beside it: the script finds them on the PATH.
        EXPECT_NE(script.find("\nbin=''\n"), std::string::npos) << script;
        EXPECT_NE(script.find("\nbulletin=$board/bulletin.ans\n"), std::string::npos);
        EXPECT_EQ(mode_of(folder / "after-call.sh") & 0100, 0100u) << "executable";
        EXPECT_EQ(test_support::run_shell("sh -n " + shell_quoted(f + "/after-call.sh")).exit_code,
                  0);
        EXPECT_EQ(names_below(folder), (std::set<std::string>{"after-call.sh", "dupe.dat",
                                                              "zembran.ctl", "zemfeed.ctl"}));
    }
}

TEST(BoardInit, PutsTheBoardInAFolderThatIsThereAndQuotesItsNameForTheShell) {
    TempDir dir;
    const fs::path folder = dir.path() / "it's a $(board) `here`";
    fs::create_directory(folder);
    const auto run = board_init(folder.string());
    ASSERT_EQ(run.exit_code, 0) << run.output;
    // The script enters the folder, whatever its name: a run with no programs on the PATH fails
    // at zemfeed, not at the folder. A logger of the test's own stands in for the system log.
    fs::create_directory(dir.path() / "fake");
    dir.write("fake/logger", "#!/bin/sh\nprintf '%s\\n' \"$*\" >>\"$(dirname \"$0\")/log\"\n");
    dir.set_mode("fake/logger", 0755);
    const auto script =
        test_support::run_shell("PATH=" + shell_quoted(dir.file("fake")) + ":/usr/bin:/bin sh " +
                                shell_quoted((folder / "after-call.sh").string()));
    EXPECT_EQ(script.exit_code, 1);
    EXPECT_EQ(script.output.rfind("after-call: zemfeed failed with exit code 127", 0), 0u)
        << script.output;
    EXPECT_EQ(
        dir.read("fake/log").rfind("-t quillmoor-after-call -p user.err -- zemfeed failed", 0), 0u)
        << dir.read("fake/log");
}

TEST(BoardInit, OverwritesNothingAndThenMakesNothing) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& board)> put_there;
        std::string in_the_way;
    };
    const Case cases[] = {
        {"a control file", [](const fs::path& b) { std::ofstream(b / "zembran.ctl") << "mine"; },
         "zembran.ctl"},
        {"two files",
         [](const fs::path& b) {
             std::ofstream(b / "zemfeed.ctl") << "mine";
             std::ofstream(b / "dupe.dat") << "12:34\r\n";
         },
         "zemfeed.ctl, dupe.dat"},
        {"a link to nowhere",
         [](const fs::path& b) { fs::create_symlink("/nonexistent", b / "after-call.sh"); },
         "after-call.sh"},
        {"a folder", [](const fs::path& b) { fs::create_directory(b / "dupe.dat"); }, "dupe.dat"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path board = dir.path() / "board";
        fs::create_directory(board);
        c.put_there(board);
        const auto before = names_below(board);
        const std::string kept = dir.read("board/zembran.ctl");
        const auto run = board_init(board.string());
        EXPECT_EQ(run.exit_code, 1) << c.name;
        EXPECT_EQ(run.output, kProgram + std::string("the folder \"") + board.string() + "\" has " +
                                  c.in_the_way +
                                  " already: nothing is made, nothing is overwritten\n")
            << c.name;
        EXPECT_EQ(names_below(board), before) << c.name;
        EXPECT_EQ(dir.read("board/zembran.ctl"), kept) << c.name;
    }
}

TEST(BoardInit, RefusesAFolderItCannotMakeOrAControlFileCannotName) {
    TempDir dir;
    // A control file names at most 79 characters: the folder, a slash and lastcall.bbs.
    const std::string base = dir.path().string() + "/";
    const std::string fits = base + std::string(66 - base.size(), 'f');
    const std::string too_deep = base + std::string(67 - base.size(), 'd');
    ASSERT_EQ(board_init(fits).exit_code, 0);
    EXPECT_EQ(dir.read(fs::path(fits).filename().string() + "/zemfeed.ctl").find("\r\n"), 79u);

    struct Case {
        const char* name;
        std::string folder;
        std::string message;
    };
    const Case cases[] = {
        {"too deep", too_deep,
         "the folder \"" + too_deep + "\" is too deep for the control files: \"" + too_deep +
             "/lastcall.bbs\" has 80 characters, and a control file names at most 79; choose a "
             "folder of at most 66 characters\n"},
        {"a line end in its name", base + "two\nlines",
         "the folder \"" + base +
             "two\\x0alines\" cannot be named in a control file: its name "
             "holds a line end or the byte 26\n"},
        {"the end-of-file mark in its name", base + "dos\x1a",
         "the folder \"" + base +
             "dos\\x1a\" cannot be named in a control file: its name holds "
             "a line end or the byte 26\n"},
        {"no parent", base + "missing/board",
         "cannot reach the folder \"" + base + "missing/board\" (No such file or directory)\n"},
        {"a file in its place", base + "file",
         "cannot open the folder \"" + base + "file\" (Not a directory)\n"},
    };
    dir.write("file", "a file");
    for (const Case& c : cases) {
        const auto before = names_below(dir.path());
        const auto run = board_init(c.folder);
        EXPECT_EQ(run.exit_code, 1) << c.name;
        EXPECT_EQ(run.output.rfind(kProgram + c.message, 0), 0u) << c.name << ": " << run.output;
        EXPECT_EQ(names_below(dir.path()), before) << c.name << ": nothing is made";
    }
    const auto usage = board_init("");
    EXPECT_EQ(usage.exit_code, 2);
    EXPECT_EQ(usage.output, "usage: quillmoor-board-init DIR\n");
}

TEST(BoardInit, FollowsNoLinkPlantedInASharedDirectory) {
    if (const auto why = test_support::why_no_links_can_be_planted()) GTEST_SKIP() << *why;
    TempDir dir(test_support::OthersMay::Enter);
    fs::create_directory(dir.path() / "roots");
    test_support::make_shared_directory(dir.path() / "shared");
    ASSERT_TRUE(test_support::plant_link_as_nobody("../roots", dir.path() / "shared/board"));
    const auto run = board_init(dir.file("shared/board"));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, kProgram + std::string("cannot reach the folder \"") +
                              dir.file("shared/board") + "\" (Permission denied)\n");
    EXPECT_TRUE(fs::is_empty(dir.path() / "roots"));
}

}  // namespace
}  // namespace board_init
