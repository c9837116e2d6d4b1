// The examples of the files' formats that the sysop's guide and the manual pages give, run through
// the programs: the mailer's log of the example gives the bulletin row it describes, and zemfeed
// appends the report block shown for the record described, so that the docs cannot drift from
// what the programs read and write.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "support/at_moment.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"
#include "support/unprivileged_user.h"

namespace {

namespace fs = std::filesystem;

// The sanitizer runtime must accept libfaketime preloaded ahead of it.
std::string on_the_examples_day() {
    return "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" " +
           test_support::at_moment("2027-06-23 19:00:00");
}

std::string read_source(std::string_view name) {
    std::ifstream in(std::string(SOURCE_DIR) + "/" + std::string(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines between `open` and `close` that come first after `marker`.
std::vector<std::string> lines_after(std::string_view text, std::string_view marker,
                                     std::string_view open, std::string_view close) {
    std::vector<std::string> lines;
    const std::size_t at = text.find(marker);
    if (at == std::string_view::npos) return lines;
    std::size_t start = text.find(open, at);
    if (start == std::string_view::npos) return lines;
    start = text.find('\n', start) + 1;
    const std::size_t end = text.find(close, start);
    std::string_view block = text.substr(start, end - start);
    while (!block.empty()) {
        const std::size_t line_end = block.find('\n');
        lines.emplace_back(block.substr(0, line_end));
        block.remove_prefix(line_end == std::string_view::npos ? block.size() : line_end + 1);
    }
    return lines;
}

// A manual page's example as it shows: "\-" a minus, "\e" a backslash, "\(aq" a quote.
std::vector<std::string> man_example(std::string_view page, std::string_view marker) {
    std::vector<std::string> lines = lines_after(read_source(page), marker, ".EX", ".EE");
    for (std::string& line : lines) {
        for (const auto& [escape, shown] :
             {std::pair{"\\-", "-"}, std::pair{"\\e", "\\"}, std::pair{"\\(aq", "'"}}) {
            for (std::size_t i = line.find(escape); i != std::string::npos;
                 i = line.find(escape, i + 1))
                line.replace(i, std::string_view(escape).size(), shown);
        }
    }
    return lines;
}

std::vector<std::string> readme_example(std::string_view marker) {
    return lines_after(read_source("docs/sysop.md"), marker, "```", "```");
}

std::string dos_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

int run_in(const test_support::TempDir& dir, const std::string& command) {
    const int status = std::system(("cd '" + dir.path().string() + "' && " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FormatExamples, TheMailerLogExampleGivesTheRowItDescribes) {
    const std::string row =
        "\x1b[36m     18:46:15  : :  33600 : : Ann Example         : :  Quillmoor\r\n";
    for (const auto& [where, example] :
         {std::pair{"zembran(1)", man_example("docs/man/zembran.1", "For example, a log")},
          std::pair{"sysop's guide", readme_example("**The mailer's log**")}}) {
        ASSERT_EQ(example.size(), 5u) << where;
        test_support::TempDir dir;
        dir.write("zembran.ctl", "mailer.log\r\nbulletin.ans\r\n");
        dir.write("mailer.log", dos_lines(example));
        ASSERT_EQ(run_in(dir, on_the_examples_day() + "'" ZEMBRAN_BINARY "' >/dev/null"), 0)
            << where;
        const std::string bulletin = dir.read("bulletin.ans");
        EXPECT_NE(bulletin.find(row), std::string::npos) << where << ":\n" << bulletin;
        EXPECT_NE(bulletin.find("TOTAL CALLS TODAY = 1\r\n"), std::string::npos) << where;
    }
}

TEST(FormatExamples, TheReportBlockExampleIsWhatZemfeedAppendsForItsRecord) {
    for (const auto& [where, example] :
         {std::pair{"zemfeed(1)", man_example("docs/man/zemfeed.1", ".SS The report block")},
          std::pair{"sysop's guide", readme_example("**The report block**")}}) {
        ASSERT_EQ(example.size(), 5u) << where;
        test_support::TempDir dir;
        // Log-on time 18:46, speed 33600, name Ann Example, city Quillmoor, as the docs say.
        ASSERT_EQ(run_in(dir, "'" MAKE_LASTCALL
                              "' lastcall.bbs '1|Ann Example|Ann|Quillmoor|33600|18:46|18:55'"),
                  0);
        dir.write("zemfeed.ctl", "lastcall.bbs\r\nmailer.log\r\n");
        dir.write("dupe.dat", "");
        const std::string before = "23/06 08:00:00 Begin, mailer ready\r\n";
        dir.write("mailer.log", before);
        ASSERT_EQ(run_in(dir, on_the_examples_day() + "'" ZEMFEED_BINARY "' >/dev/null"), 0)
            << where;
        EXPECT_EQ(dir.read("mailer.log"), before + "\r\n" + dos_lines(example)) << where;
    }
}

TEST(FormatExamples, TheCrLfRecipeGivesEveryLineOneCrLfEndAndMayRunAgain) {
    for (const auto& [where, example, control_file] :
         {std::tuple{"zembran(1)", man_example("docs/man/zembran.1", "Convert one with"),
                     "zembran.ctl"},
          std::tuple{"zemfeed(1)", man_example("docs/man/zemfeed.1", "Convert one with"),
                     "zemfeed.ctl"},
          std::tuple{"sysop's guide", readme_example("or convert one with"), "zembran.ctl"}}) {
        ASSERT_EQ(example.size(), 1u) << where;
        ASSERT_NE(example[0].find(control_file), std::string::npos) << where << ": " << example[0];
        // Unix line ends, DOS ones (as the shipped control files have), and a mix.
        for (const std::string written :
             {"first path\nsecond path\n", "first path\r\nsecond path\r\n",
              "first path\r\r\nsecond path\n"}) {
            test_support::TempDir dir;
            dir.write(control_file, written);
            for (int run = 1; run <= 2; ++run) {
                ASSERT_EQ(run_in(dir, example[0]), 0) << where;
                EXPECT_EQ(dir.read(control_file), "first path\r\nsecond path\r\n")
                    << where << ", run " << run << ", on " << testing::PrintToString(written);
            }
        }
    }
}

TEST(FormatExamples, TheRoadOfACallOnTheSamplesRunsAsTheDocsTellIt) {
    const std::string samples = "/usr/share/doc/quillmoor-bbs-tools/examples";
    for (const auto& [where, example] :
         {std::pair{"README",
                    lines_after(read_source("README.md"), "## Setting up a board", "```", "```")},
          std::pair{"sysop's guide", readme_example("To try the road of a call first")},
          std::pair{"quillmoor-board-init(1)",
                    man_example("docs/man/quillmoor-board-init.1", "Try the road of a call")}}) {
        ASSERT_EQ(example.size(), 5u) << where;
        std::string script;
        for (std::string line : example) {
            for (std::size_t at = line.find(samples); at != std::string::npos;
                 at = line.find(samples, at))
                line.replace(at, samples.size(), SAMPLES_DIR);
            script += line + "\n";
        }
        test_support::TempDir dir;
        fs::create_directory(dir.path() / "home");
        // The programs of the build, and a logger of the test's own for the system log.
        fs::create_directory(dir.path() / "fake");
        dir.write("fake/logger", "#!/bin/sh\necho \"$*\" >>\"$(dirname \"$0\")/log\"\n");
        dir.set_mode("fake/logger", 0755);
        const auto run = test_support::run_shell(
            "HOME=" + test_support::shell_quoted(dir.file("home")) + " PATH=" +
            test_support::shell_quoted(PROGRAM_DIRS ":" + dir.file("fake")) + ":/usr/bin:/bin " +
            on_the_examples_day() + "sh -c " + test_support::shell_quoted(script));
        EXPECT_EQ(run.exit_code, 0) << where << ":\n" << script << run.output;
        EXPECT_NE(run.output.find("Edmund Farthingale"), std::string::npos) << where;
        EXPECT_NE(run.output.find("TOTAL CALLS TODAY = 1"), std::string::npos) << where;
        EXPECT_EQ(dir.read("fake/log"), "") << where;
        EXPECT_NE(dir.read("home/board/bulletin.asc").find("Edmund Farthingale"), std::string::npos)
            << where;
    }
}

}  // namespace
