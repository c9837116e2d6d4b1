// The door guide's drop file examples, run through the built advert: each BBS package's command
// line starts the door on the drop file it names, and the refusal the guide shows is the one the
// door gives, so that the guide cannot drift from what the door reads.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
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

// The guide's text of one package's entry, from "- **NAME**" to the next entry or paragraph.
std::string package_entry(const std::string& guide, std::string_view package) {
    const std::size_t at = guide.find("- **" + std::string(package) + "**");
    if (at == std::string::npos) return "";
    const std::size_t end = guide.find("\n\n", at);
    const std::size_t next = guide.find("\n- **", at + 1);
    return guide.substr(at, std::min(end, next) - at);
}

// A guide's text with its line breaks as blanks, as a reader takes a line broken in two.
std::string joined(std::string text) {
    return std::regex_replace(text, std::regex("\n *"), " ");
}

// The example refusal of the guide: `ADVERT_DROPFILE: "PATH" line ...`, as the path and the rest.
struct Refusal {
    std::string path;
    std::string rest;
};

Refusal guide_refusal(const std::string& guide) {
    std::smatch found;
    const std::string text = joined(guide);
    if (!std::regex_search(text, found, std::regex(R"re(`ADVERT_DROPFILE: "([^"]+)" ([^`]+)`)re")))
        return {};
    return {found[1], found[2]};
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

TEST(DoorGuide, EachPackagesCommandLineRunsTheDoorOnItsDropFile) {
    const std::string guide = read_source("docs/door.md");
    const Refusal refusal = guide_refusal(guide);
    ASSERT_FALSE(refusal.path.empty()) << "the guide's example refusal";
    ASSERT_EQ(refusal.rest, "line 10 (emulation) is \"ANSI\", not a number");
    // Where each package's line names its drop file, and the words of the line to run.
    struct Package {
        const char* name;
        const char* placeholder;  // what the package puts into the line for the drop file
    };
    const Package packages[] = {
        {"Synchronet", "%f"},
        {"Mystic", "/mystic/temp%N/door32.sys"},
        {"Talisman", "/talisman/temp/$1/door32.sys"},
        {"WWIV", "%E"},
    };
    for (const Package& package : packages) {
        const std::string entry = joined(package_entry(guide, package.name));
        std::smatch found;
        ASSERT_TRUE(std::regex_search(entry, found,
                                      std::regex(R"(`((?:exec )?env ADVERT_DISPLAY=ansi )"
                                                 R"(ADVERT_DROPFILE=(\S+) /usr/bin/advert)`)")))
            << package.name << ": " << entry;
        EXPECT_EQ(found[2], package.placeholder) << package.name;
        test_support::TempDir dir;
        const std::string path = dir.write("door32.sys", door32_sys_with_a_word_for_emulation());
        std::string command = found[1];
        command = std::regex_replace(command, std::regex("^exec "), "");
        command = std::regex_replace(command, std::regex("ADVERT_DROPFILE=\\S+"),
                                     "ADVERT_DROPFILE=" + test_support::shell_quoted(path));
        command = std::regex_replace(command, std::regex("/usr/bin/advert"), ADVERT_BINARY);
        const ShellRun run = run_shell(dir, command);
        EXPECT_EQ(run.exit_code, 2) << package.name;
        EXPECT_EQ(run.errors, "ADVERT_DROPFILE: \"" + path + "\" " + refusal.rest + "\n")
            << package.name;
    }
}

TEST(DoorGuide, TheEnigmaEntryPassesTheDropFileAsAnArgumentOfEnv) {
    const std::string entry = joined(package_entry(read_source("docs/door.md"), "ENiGMA½"));
    std::smatch found;
    ASSERT_TRUE(std::regex_search(
        entry, found, std::regex(R"re(cmd: /usr/bin/env, args: \[ ?((?:"[^"]*",? ?)+)\])re")))
        << entry;
    EXPECT_NE(entry.find("dropFileType: DOOR32"), std::string::npos);
    // The arguments as ENiGMA½ passes them, {dropFilePath} filled in.
    test_support::TempDir dir;
    const std::string path = dir.write("DOOR32.SYS", door32_sys_with_a_word_for_emulation());
    std::string command = "/usr/bin/env";
    const std::string arguments = found[1];
    const std::regex quoted(R"re("([^"]*)")re");
    for (std::sregex_iterator it(arguments.begin(), arguments.end(), quoted), end; it != end;
         ++it) {
        std::string argument = (*it)[1];
        argument = std::regex_replace(argument, std::regex("\\{dropFilePath\\}"), path);
        argument = std::regex_replace(argument, std::regex("/usr/bin/advert"), ADVERT_BINARY);
        command.push_back(' ');
        command.append(test_support::shell_quoted(argument));
    }
    const ShellRun run = run_shell(dir, command);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.errors,
              "ADVERT_DROPFILE: \"" + path + "\" line 10 (emulation) is \"ANSI\", not a number\n");
}

}  // namespace
