// The advertisement's guide shows what the advert says of settings it refuses: each command of the
// example, run with the built advert, ends with exit code 2 and writes the lines shown after it,
// so that the guide cannot drift from the messages.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

namespace {

std::string read_source(std::string_view name) {
    std::ifstream in(std::string(SOURCE_DIR) + "/" + std::string(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A command of an example, "$ COMMAND", and the lines it writes.
struct ShownRun {
    std::string command;
    std::string output;
};

// The runs of the first ```sh block after `marker`.
std::vector<ShownRun> shown_runs(std::string_view text, std::string_view marker) {
    std::vector<ShownRun> runs;
    const std::size_t at = text.find(marker);
    if (at == std::string_view::npos) return runs;
    const std::size_t start = text.find("```sh\n", at) + 6;
    std::string_view block = text.substr(start, text.find("```", start) - start);
    while (!block.empty()) {
        const std::string_view line = block.substr(0, block.find('\n'));
        block.remove_prefix(std::min(block.size(), line.size() + 1));
        if (line.starts_with("$ "))
            runs.push_back({std::string(line.substr(2)), ""});
        else if (!runs.empty())
            runs.back().output += std::string(line) + "\n";
    }
    return runs;
}

TEST(AdvertExamples, TheRefusedSettingsSayWhatTheGuideShows) {
    const std::vector<ShownRun> runs =
        shown_runs(read_source("docs/advert.md"), "quotes no value but the ones set:");
    ASSERT_EQ(runs.size(), 2u);
    for (const ShownRun& run : runs) {
        ASSERT_TRUE(run.command.ends_with(" advert")) << run.command;
        const std::string settings = run.command.substr(0, run.command.size() - 7);
        test_support::TempDir dir;
        const std::string command = "cd '" + dir.path().string() + "' && " + settings +
                                    " ADVERT_DISPLAY=headless ADVERT_KEYS=100:enter "
                                    "'" ADVERT_BINARY "' >/dev/null 2>errors.txt";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << run.command;
        EXPECT_EQ(dir.read("errors.txt"), run.output) << run.command;
        EXPECT_FALSE(dir.exists("end.vga")) << run.command;
    }
}

}  // namespace
