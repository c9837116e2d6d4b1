// A board set up as the README tells a new sysop, from an installed tree: quillmoor-board-init
// makes the folder, the packaged samples go in, and the after-call script runs the road of a call
// to the bulletin and its copies for ASCII and UTF-8 callers; and when a program fails, the
// script's exit status and what it says, on standard error and to the system log.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "installed_programs.h"
#include "support/temp_dir.h"
#include "support/unprivileged_user.h"
#include "vterm_screen.h"

namespace packaging {
namespace {

namespace fs = std::filesystem;
using test_support::shell_quoted;
using testing::run_command;

std::string quoted(const fs::path& path) {
    return shell_quoted(path.string());
}

constexpr char kDate[] = "2026-03-14 21:30:00";

// The report block zemfeed appends for the samples' newest caller, on the date of the runs.
const std::string kReport =
    "\r\n"
    "14/03 21:05:RA Zembran reports BBS call\r\n"
    "14/03 21:05:RA   Incoming call: CONNECT 33600\r\n"
    "14/03 21:05:RA Remote caller detected\r\n"
    "14/03 21:05:RA SysOp: Edmund Farthingale,\r\n"
    "14/03 21:05:RA System: Quillmoor,\r\n";

// The tree installed once for the tests of this file.
class InstalledBoard : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        tree_ = new test_support::TempDir;
        const auto install = run_command(std::string("cmake --install '") + BUILD_DIR +
                                         "' --prefix " + quoted(tree_->path() / "usr"));
        install_output_ = new std::string(install.output);
    }
    static void TearDownTestSuite() {
        delete tree_;
        delete install_output_;
    }
    void SetUp() override {
        ASSERT_TRUE(fs::exists(bin() / "quillmoor-board-init")) << *install_output_;
        // A logger of the test's own stands in for the system log.
        fs::create_directory(work_.path() / "fake");
        work_.write("fake/logger",
                    "#!/bin/sh\nprintf '%s\\n' \"$*\" >>\"$(dirname \"$0\")/log\"\n");
        work_.set_mode("fake/logger", 0755);
        const auto made =
            run_command(quoted(bin() / "quillmoor-board-init") + " " + quoted(board()));
        ASSERT_EQ(made.exit_code, 0) << made.output;
    }

    static fs::path bin() { return tree_->path() / "usr/bin"; }
    static fs::path example(const char* name) {
        return tree_->path() / "usr/share/doc/quillmoor-bbs-tools/examples" / name;
    }
    fs::path board() const { return work_.path() / "board"; }
    void copy_sample(const char* name) const { fs::copy_file(example(name), board() / name); }
    testing::CommandRun after_call() const {
        return run_command("PATH=" + quoted(work_.path() / "fake") + ":/usr/bin:/bin " +
                           testing::faketime(kDate) + quoted(board() / "after-call.sh"));
    }
    std::string read(const char* name) const { return work_.read(std::string("board/") + name); }
    std::string logged() const { return work_.read("fake/log"); }

    static inline test_support::TempDir* tree_ = nullptr;
    static inline std::string* install_output_ = nullptr;
    test_support::TempDir work_;
};

TEST_F(InstalledBoard, RunsTheRoadOfACallFromTheSamplesToTheBulletinAndItsCopies) {
    const std::string script = read("after-call.sh");
    EXPECT_NE(script.find("\nbin=" + shell_quoted(bin().string() + "/") + "\n"), std::string::npos)
        << "the script calls the programs installed beside quillmoor-board-init";
    copy_sample("mailer.log");
    copy_sample("lastcall.bbs");
    const std::string sample_log = read("mailer.log");

    const auto run = after_call();
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(logged(), "") << "nothing to the system log";
    EXPECT_EQ(read("dupe.dat"), "21:05\r\n");
    EXPECT_EQ(read("mailer.log"), sample_log + kReport);

    const std::string bulletin = read("bulletin.ans");
    const std::string row = "     21:05:RA  : :  33600 : : Edmund Farthingale  : :  Quillmoor\r\n";
    EXPECT_NE(bulletin.find("\x1b[36m" + row), std::string::npos) << bulletin;
    EXPECT_NE(bulletin.find("TOTAL CALLS TODAY = 1\r\n"), std::string::npos);
    const std::string ascii = read("bulletin.asc");
    EXPECT_NE(ascii.find("\r\n" + row), std::string::npos) << ascii;
    EXPECT_NE(ascii.find("\r\n                                 14-3-2026\r\n"), std::string::npos);
    EXPECT_NE(ascii.find("\r\n" + std::string(74, '-') + "\r\n"), std::string::npos);
    EXPECT_TRUE(std::all_of(ascii.begin(), ascii.end(), [](char c) {
        return (c >= 32 && c < 127) || c == '\r' || c == '\n' || c == '\x01';
    }));
    // A UTF-8 terminal draws the same cells from the UTF-8 copy as a code page 437 terminal from
    // the bulletin.
    const std::string utf8 = read("bulletin.utf8.ans");
    EXPECT_NE(utf8.find("\x1b[34m─────"), std::string::npos);
    display::testing::VtermScreen cp437_terminal;
    cp437_terminal.feed(bulletin, display::cells::CharacterSet::Cp437);
    display::testing::VtermScreen utf8_terminal;
    utf8_terminal.feed(utf8, display::cells::CharacterSet::Utf8);
    const auto colours = display::cells::CellColours::Standard16;
    EXPECT_EQ(utf8_terminal.cells(colours), cp437_terminal.cells(colours));
    EXPECT_NE(utf8_terminal.row_text(8).find("Edmund Farthingale"), std::string::npos);

    // The next call's run finds no new caller: the call is listed once.
    const auto again = after_call();
    EXPECT_EQ(again.exit_code, 0) << again.output;
    EXPECT_EQ(read("mailer.log"), sample_log + kReport);
    EXPECT_EQ(read("bulletin.ans"), bulletin);
}

TEST_F(InstalledBoard, TheAfterCallScriptSaysWhichProgramFailed) {
    struct Case {
        const char* name;
        std::vector<const char*> samples;
        bool copies_in_the_way;  // a folder where the ASCII copy goes
        std::vector<std::string> failures;
        bool bulletin_written;
    };
    const Case cases[] = {
        {"no last-caller file",
         {"mailer.log"},
         false,
         {"zemfeed failed with exit code 2: Runtime error 002 at 0002:0001."},
         true},
        {"no mailer's log",
         {"lastcall.bbs"},
         false,
         {"zemfeed failed with exit code 2: Runtime error 002 at 0004:0001.",
          "zembran failed with exit code 2: Runtime error 002 at 0001:0003."},
         false},
        {"no place for a copy",
         {"mailer.log", "lastcall.bbs"},
         true,
         {"quillmoor-bulletin-copies failed with exit code 1: quillmoor-bulletin-copies: cannot "
          "write \"bulletin.asc\" (access denied)"},
         true},
    };
    for (const Case& c : cases) {
        fs::remove_all(board());
        fs::remove(work_.path() / "fake/log");
        const auto made =
            run_command(quoted(bin() / "quillmoor-board-init") + " " + quoted(board()));
        ASSERT_EQ(made.exit_code, 0) << made.output;
        for (const char* sample : c.samples)
            copy_sample(sample);
        if (c.copies_in_the_way) fs::create_directory(board() / "bulletin.asc");

        const auto run = after_call();
        EXPECT_EQ(run.exit_code, 1) << c.name;
        std::string said;
        std::string logged_lines;
        for (const std::string& failure : c.failures) {
            said += "after-call: " + failure + "\n";
            logged_lines += "-t quillmoor-after-call -p user.err -- " + failure + "\n";
        }
        EXPECT_EQ(run.output, said) << c.name;
        EXPECT_EQ(logged(), logged_lines) << c.name;
        EXPECT_EQ(fs::exists(board() / "bulletin.ans"), c.bulletin_written) << c.name;
    }
}

}  // namespace
}  // namespace packaging
