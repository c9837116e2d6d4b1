#include "tools/board_init/board_files.h"

#include "after_call_template.h"
#include "common/file_path.h"
#include "common/quoted_value.h"

namespace board_init {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

std::string in_folder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || path.back() != '/') path += '/';
    return path + std::string(name);
}

std::string control_file(const std::string& line1, const std::string& line2) {
    return line1 + std::string(kLineBreak) + line2 + std::string(kLineBreak);
}

// The template with the value of its line `variable=...` replaced.
void set_variable(std::string& script, std::string_view variable, std::string_view value) {
    std::string line = "\n";
    line.append(variable).append("=");
    const std::size_t start = script.find(line);
    if (start == std::string::npos) return;
    const std::size_t value_start = start + line.size();
    script.replace(value_start, script.find('\n', value_start) - value_start, shell_quoted(value));
}

}  // namespace

std::optional<std::string> unfit_folder(std::string_view folder) {
    for (const char c : folder) {
        if (c == '\r' || c == '\n' || c == '\x1a')
            return "the folder " + bbs::quoted_value(folder) +
                   " cannot be named in a control file: its name holds a line end or the byte 26";
    }
    std::string longest;
    for (const std::string_view name : {kMailerLog, kLastCallerFile, kBulletin}) {
        const std::string path = in_folder(folder, name);
        if (path.size() > longest.size()) longest = path;
    }
    if (longest.size() > bbs::kFileNameLength)
        return "the folder " + bbs::quoted_value(folder) +
               " is too deep for the control files: " + bbs::quoted_value(longest) + " has " +
               std::to_string(longest.size()) + " characters, and a control file names at most " +
               std::to_string(bbs::kFileNameLength) + "; choose a folder of at most " +
               std::to_string(folder.size() - (longest.size() - bbs::kFileNameLength)) +
               " characters";
    return std::nullopt;
}

std::vector<BoardFile> board_files(std::string_view folder, std::string_view programs) {
    const std::string log = in_folder(folder, kMailerLog);
    std::string script(kAfterCallTemplate);
    set_variable(script, "board", folder);
    set_variable(script, "bin", programs);
    return {
        {"zembran.ctl", control_file(log, in_folder(folder, kBulletin)), false},
        {"zemfeed.ctl", control_file(in_folder(folder, kLastCallerFile), log), false},
        {"dupe.dat", "", false},
        {std::string(kAfterCallScript), script, true},
    };
}

std::string shell_quoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace board_init
