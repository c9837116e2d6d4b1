#include "support/system_call_faults.h"

#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "support/unprivileged_user.h"

namespace test_support {

namespace {

// The calls that work on a file, named by a path or an open descriptor.
const std::set<std::string> kFileCalls = {
    "access",    "close",      "creat", "dup",       "dup2",       "dup3",   "faccessat",
    "fchmod",    "fchown",     "fcntl", "fdatasync", "flock",      "fstat",  "fsync",
    "ftruncate", "getdents64", "lseek", "lstat",     "newfstatat", "open",   "openat",
    "pread64",   "pwrite64",   "read",  "readlink",  "readlinkat", "readv",  "rename",
    "renameat",  "renameat2",  "stat",  "statx",     "truncate",   "unlink", "unlinkat",
    "write",     "writev"};
const std::set<std::string> kWrites = {"write", "pwrite64", "writev"};
const std::set<std::string> kOpens = {"open", "openat", "creat"};
const std::set<std::string> kDuplicates = {"dup", "dup2", "dup3"};

// Files of the system that the loader and the C library read on their own.
bool is_system_file(const std::string& file) {
    for (const char* prefix : {"/etc/", "/lib", "/usr/", "/proc/", "/sys/"}) {
        if (file.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

struct Call {
    std::string name;
    std::vector<std::string> arguments;  // as strace shows them, split at top-level commas
    std::optional<long> result;
};

// "openat(AT_FDCWD, \"x\", O_RDONLY) = 3", with a process number in front under -f.
std::optional<Call> parse(const std::string& line) {
    std::size_t start = line.find_first_not_of("0123456789 ");
    if (start == std::string::npos || line[start] == '+' || line[start] == '-') return std::nullopt;
    const std::size_t open = line.find('(', start);
    if (open == std::string::npos) return std::nullopt;
    Call call{line.substr(start, open - start), {}, std::nullopt};
    int depth = 0;
    bool quoted = false;
    std::string argument;
    std::size_t i = open + 1;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\') {
                argument += c;
                if (i + 1 < line.size()) argument += line[++i];
                continue;
            }
            if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(' || c == '{' || c == '[') {
            ++depth;
        } else if (c == ')' || c == '}' || c == ']') {
            if (depth == 0) break;
            --depth;
        } else if (c == ',' && depth == 0) {
            call.arguments.push_back(argument);
            argument.clear();
            continue;
        }
        if (!argument.empty() || c != ' ') argument += c;
    }
    if (!argument.empty()) call.arguments.push_back(argument);
    const std::size_t equals = line.find(" = ", i);
    if (equals != std::string::npos) {
        try {
            call.result = std::stol(line.substr(equals + 3));
        } catch (const std::exception&) {
        }
    }
    return call;
}

std::optional<int> descriptor(const std::string& argument) {
    if (argument.empty() || argument.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(argument);
}

std::string unquoted(const std::string& argument) {
    if (argument.size() >= 2 && argument.front() == '"') {
        const std::size_t end = argument.rfind('"');
        return argument.substr(1, end - 1);
    }
    return argument;
}

}  // namespace

const char* fault_name(Fault fault) {
    switch (fault) {
        case Fault::Kill:
            return "kill";
        case Fault::Eio:
            return "EIO";
        case Fault::Enospc:
            return "ENOSPC";
    }
    return "";
}

std::string traced(const std::string& trace_file) {
    return "strace -qq -o " + shell_quoted(trace_file) + " ";
}

std::vector<SystemCallPoint> fault_points(const std::string& trace, Fault fault) {
    std::map<int, std::string> files = {
        {0, "<standard input>"}, {1, "<standard output>"}, {2, "<standard error>"}};
    std::map<std::string, int> occurrences;
    std::vector<SystemCallPoint> points;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const auto call = parse(line);
        if (!call) continue;
        const int occurrence = ++occurrences[call->name];
        if (fault == Fault::Kill && call->name != "execve" && call->name != "exit_group")
            points.push_back({call->name, occurrence, ""});
        if (!kFileCalls.count(call->name) || call->arguments.empty()) continue;

        std::string file;
        const auto fd = descriptor(call->arguments[0]);
        if (fd && !kOpens.count(call->name)) {
            const auto known = files.find(*fd);
            if (known == files.end()) continue;
            file = known->second;
        } else {
            for (const std::string& argument : call->arguments) {
                if (!argument.empty() && argument.front() == '"') {
                    file = unquoted(argument);
                    break;
                }
            }
        }
        if (file.empty()) continue;

        const bool opened = kOpens.count(call->name) > 0;
        const bool duplicated = kDuplicates.count(call->name) > 0 ||
                                (call->name == "fcntl" && call->arguments.size() > 1 &&
                                 call->arguments[1].rfind("F_DUPFD", 0) == 0);
        if ((opened || duplicated) && call->result && *call->result >= 0)
            files[static_cast<int>(*call->result)] = file;
        if (call->name == "close" && fd) files.erase(*fd);

        if (fault == Fault::Kill) {
            points.back().file = file;
            continue;
        }
        if (is_system_file(file)) continue;
        if (fault == Fault::Enospc && !kWrites.count(call->name)) continue;
        points.push_back({call->name, occurrence, file});
    }
    return points;
}

std::string with_fault(const SystemCallPoint& point, Fault fault) {
    std::string injection = "inject=" + point.name + ":";
    switch (fault) {
        case Fault::Kill:
            injection += "signal=SIGKILL";
            break;
        case Fault::Eio:
            injection += "error=EIO";
            break;
        case Fault::Enospc:
            injection += "error=ENOSPC";
            break;
    }
    injection += ":when=" + std::to_string(point.occurrence);
    return "strace -qq -o /dev/null -e trace=" + point.name + " -e " + injection + " ";
}

}  // namespace test_support
