// The door guide's drop file examples, run through the built advert: each BBS package's command
// line starts the door on the drop file it names, and the refusal the guide shows is the one the
// door gives, so that the guide cannot drift from what the door reads.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"
#include "support/unprivileged_user.h"

namespace {

std::string read_source(std::string_view name) {
    std::ifstream in(std::string(SOURCE_DIR) + "/" + std::string(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string with_replaced(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A guide's text with each line break and the indent after it as one blank, as a reader takes a
// line broken in two.
std::string joined(std::string_view text) {
    std::string one_line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') {
            one_line += text[i];
            continue;
        }
        one_line += ' ';
        while (i + 1 < text.size() && text[i + 1] == ' ')
            ++i;
    }
    return one_line;
}

// The text between `open` and the next `close` after it, from `from` on; empty when there is none.
std::string_view between(std::string_view text, std::string_view open, std::string_view close,
                         std::size_t from = 0) {
    const std::size_t start = text.find(open, from);
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find(close, start + open.size());
    if (end == std::string_view::npos) return {};
    return text.substr(start + open.size(), end - start - open.size());
}

// The guide's text of one package's entry, from "- **NAME**" to the next entry or paragraph, on
// one line.
std::string package_entry(const std::string& guide, std::string_view package) {
    const std::size_t at = guide.find("- **" + std::string(package) + "**");
    if (at == std::string::npos) return "";
    const std::size_t end = std::min(guide.find("\n\n", at), guide.find("\n- **", at + 1));
    return joined(std::string_view(guide).substr(at, end - at));
}

// A DOOR32.SYS whose line 10, the emulation, is "ANSI": the guide's example.
std::string door32_sys_with_a_word_for_emulation() {
    std::string bytes;
    for (const char* line :
         {"2", "5", "38400", "Synchronet", "1", "John Doe", "Johnny", "20", "42", "ANSI", "1"})
        bytes += std::string(line) + "\r\n";
    return bytes;
}

struct ShellRun {
    int exit_code = -1;
    std::string errors;
};

ShellRun run_shell(const test_support::TempDir& dir, const std::string& command) {
    const std::string line = "cd '" + dir.path().string() + "' && unset ADVERT_KEYS ADVERT_IDLE " +
                             "ADVERT_DISPLAY ADVERT_DROPFILE && " + command +
                             " </dev/null >/dev/null 2>errors.txt";
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read("errors.txt")};
}

// The refusal the guide shows, for a file at `path`.
std::string guide_refusal_for(const std::string& guide, const std::string& path) {
    const std::string example(between(joined(guide), "`ADVERT_DROPFILE: ", "`"));
    const std::string_view quoted_path = between(example, "\"", "\"");
    return with_replaced(example, quoted_path, path);
}

TEST(DoorGuide, EachPackagesCommandLineRunsTheDoorOnItsDropFile) {
    const std::string guide = read_source("docs/door.md");
    ASSERT_NE(guide_refusal_for(guide, "x").find(R"("x" line 10 (emulation) is "ANSI")"),
              std::string::npos)
        << "the guide's example refusal: " << guide_refusal_for(guide, "x");
    // What each package puts into its line for the drop file.
    const std::pair<const char*, const char*> packages[] = {
        {"Synchronet", "%f"},
        {"Mystic", "/mystic/temp%N/door32.sys"},
        {"Talisman", "/talisman/temp/$1/door32.sys"},
        {"WWIV", "%E"},
    };
    for (const auto& [package, placeholder] : packages) {
        const std::string entry = package_entry(guide, package);
        const std::string line(between(entry, "env ADVERT_DISPLAY=ansi ADVERT_DROPFILE=", "`"));
        ASSERT_TRUE(line.ends_with(" /usr/bin/advert")) << package << ": " << entry;
        EXPECT_EQ(line.substr(0, line.find(' ')), placeholder) << package;
        test_support::TempDir dir;
        const std::string path = dir.write("door32.sys", door32_sys_with_a_word_for_emulation());
        const std::string command =
            "env ADVERT_DISPLAY=ansi ADVERT_DROPFILE=" + test_support::shell_quoted(path) + " " +
            with_replaced(line.substr(line.find(' ') + 1), "/usr/bin/advert", ADVERT_BINARY);
        const ShellRun run = run_shell(dir, command);
        EXPECT_EQ(run.exit_code, 2) << package;
        EXPECT_EQ(run.errors, "ADVERT_DROPFILE: " + guide_refusal_for(guide, path) + "\n")
            << package;
    }
}

TEST(DoorGuide, TheEnigmaEntryPassesTheDropFileAsAnArgumentOfEnv) {
    const std::string guide = read_source("docs/door.md");
    const std::string entry = package_entry(guide, "ENiGMA½");
    EXPECT_NE(entry.find("dropFileType: DOOR32"), std::string::npos) << entry;
    const std::string_view arguments = between(entry, "cmd: /usr/bin/env, args: [", "]");
    ASSERT_FALSE(arguments.empty()) << entry;
    // The arguments as ENiGMA½ passes them, {dropFilePath} filled in.
    test_support::TempDir dir;
    const std::string path = dir.write("DOOR32.SYS", door32_sys_with_a_word_for_emulation());
    std::string command = "/usr/bin/env";
    for (std::size_t at = arguments.find('"'); at != std::string_view::npos;
         at = arguments.find('"', arguments.find('"', at + 1) + 1)) {
        std::string argument(between(arguments, "\"", "\"", at));
        argument = with_replaced(argument, "{dropFilePath}", path);
        argument = with_replaced(argument, "/usr/bin/advert", ADVERT_BINARY);
        command.push_back(' ');
        command.append(test_support::shell_quoted(argument));
    }
    const ShellRun run = run_shell(dir, command);
    EXPECT_EQ(run.exit_code, 2) << command;
    EXPECT_EQ(run.errors, "ADVERT_DROPFILE: " + guide_refusal_for(guide, path) + "\n");
}

}  // namespace
