#include "feeder_test_files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/at_moment.h"
#include "support/unprivileged_user.h"

namespace bbs::feeder::testing {

namespace fs = std::filesystem;

namespace {

using test_support::shell_quoted;

void put_string(std::string& record, std::size_t offset, std::size_t max, std::string_view value) {
    record[offset] = static_cast<char>(value.size());
    for (std::size_t i = 0; i < value.size() && i < max; ++i)
        record[offset + 1 + i] = value[i];
}

}  // namespace

std::string record_bytes(const Call& call) {
    // The bytes after each value are undefined; filling them shows they are never taken.
    std::string record(118, '~');
    record[0] = static_cast<char>(call.line);
    put_string(record, 1, 35, call.name);
    put_string(record, 37, 35, call.handle);
    put_string(record, 73, 25, call.city);
    record[99] = static_cast<char>(call.baud & 0xFF);
    record[100] = static_cast<char>(call.baud >> 8);
    const auto times = static_cast<std::uint32_t>(call.times);
    for (int i = 0; i < 4; ++i)
        record[101 + i] = static_cast<char>(times >> (8 * i) & 0xFF);
    put_string(record, 105, 5, call.logon);
    put_string(record, 111, 5, call.logoff);
    record[117] = static_cast<char>(call.attribute);
    return record;
}

std::string sanitizer_options() {
    std::string options = "verify_asan_link_order=0";
    if (const char* inherited = std::getenv("ASAN_OPTIONS"))
        options = std::string(inherited) + ":" + options;
    return options;
}

RunOutcome run_program(const std::string& program, const TempDir& dir, const RunOptions& options) {
    TempDir output;
    const std::string console =
        options.standard_output.empty() ? output.file("console") : options.standard_output;

    const std::string asan_options = sanitizer_options();
    std::string command = "cd " + shell_quoted(dir.path().string()) + " && ";
    if (options.input_through_pipe)
        command += "cat " + shell_quoted(options.standard_input) + " | ";
    command += "env ASAN_OPTIONS=" + shell_quoted(asan_options) + " ";
    // Root passes every permission check; an ordinary user meets them as they are.
    test_support::OrdinaryUserRun as_user{"", program};
    if (options.unprivileged) as_user = *test_support::ordinary_user_run(program);
    command += as_user.switch_user + options.wrapper + test_support::at_moment(options.date) +
               shell_quoted(as_user.program);
    if (!options.input_through_pipe) {
        command += " < " + shell_quoted(options.standard_input.empty() ? std::string("/dev/null")
                                                                       : options.standard_input);
    }
    command += " > " + shell_quoted(console);

    const int status = std::system(command.c_str());
    RunOutcome outcome;
    if (status != -1 && WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
    if (options.standard_output.empty()) outcome.console = output.read("console");
    return outcome;
}

std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (auto piece : pieces)
        text += piece;
    return text;
}

std::string dos_lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (auto line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace bbs::feeder::testing
