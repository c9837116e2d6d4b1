#include "display/terminal/door/drop_file.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/quoted_value.h"
#include "display/display_settings.h"

namespace display::terminal::door {
namespace {

// Enough for every line the door reads of the longest form, DOOR.SYS.
constexpr std::size_t kMaxLines = 52;
// A number of a drop file has at most this many digits: more is no node, handle or time.
constexpr std::size_t kMaxDigits = 9;
constexpr char kEndOfFileMark = 26;

struct Lines {
    std::array<std::string_view, kMaxLines> line{};
    std::size_t count = 0;
};

// Lines end at CR LF, LF or CR; the file ends at its end or its end-of-file mark. Only the first
// kMaxLines lines are kept, and only whether there are that many matters beyond them.
Lines split_lines(std::string_view contents) {
    contents = contents.substr(0, contents.find(kEndOfFileMark));
    Lines lines;
    while (!contents.empty() && lines.count < kMaxLines) {
        const std::size_t end = contents.find_first_of("\r\n");
        lines.line[lines.count++] = contents.substr(0, end);
        if (end == std::string_view::npos) break;
        const bool crlf =
            contents[end] == '\r' && end + 1 < contents.size() && contents[end + 1] == '\n';
        contents.remove_prefix(end + (crlf ? 2 : 1));
    }
    return lines;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_letters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

bool is_alphanumeric(char c) {
    return (c >= '0' && c <= '9') || (lower(c) >= 'a' && lower(c) <= 'z');
}

const char* kind_name(DropFileKind kind) {
    switch (kind) {
        case DropFileKind::Door32Sys:
            return "DOOR32.SYS";
        case DropFileKind::DoorSys:
            return "DOOR.SYS";
        case DropFileKind::DorInfo:
            return "DORINFO1.DEF";
    }
    return "";
}

// The lines of one drop file, each read as what it holds; a line that is not is the one error.
class DropFileLines {
  public:
    DropFileLines(std::string_view path, const Lines& lines) : path_(path), lines_(lines) {}

    bbs::Unexpected<bbs::ErrorMessage> refused(const std::string& what) const {
        return refused_setting(kDropFileVariable, bbs::quoted_value(path_) + " " + what);
    }

    bbs::MessageResult<std::uint64_t> number(std::size_t line_number, const char* meaning) const {
        const std::string_view field = field_at(line_number);
        if (field.size() <= kMaxDigits) {
            if (const auto value = parse_whole_number(field)) return *value;
        }
        return refused(line_is(line_number, meaning) + " " + bbs::quoted_value(field) +
                       ", not a number");
    }

    bbs::MessageResult<std::uint64_t> number_up_to(std::size_t line_number, const char* meaning,
                                                   std::uint64_t most) const {
        BBS_TRY_LET(value, number(line_number, meaning));
        if (value > most) {
            return refused(line_is(line_number, meaning) + " " +
                           bbs::quoted_value(field_at(line_number)) + ", not a number from 0 to " +
                           std::to_string(most));
        }
        return value;
    }

    std::string_view field_at(std::size_t line_number) const {
        return trimmed(lines_.line[line_number - 1]);
    }

    static std::string line_is(std::size_t line_number, const char* meaning) {
        return "line " + std::to_string(line_number) + " (" + meaning + ") is";
    }

  private:
    std::string_view path_;
    const Lines& lines_;
};

bbs::MessageResult<DropFile> parse_door32_sys(const DropFileLines& lines) {
    DropFile drop{.kind = DropFileKind::Door32Sys};
    BBS_TRY_LET(comm_type, lines.number_up_to(1, "comm type", 2));
    BBS_TRY_LET(handle, lines.number(2, "comm or socket handle"));
    BBS_TRY_LET(minutes, lines.number(9, "minutes left"));
    BBS_TRY_LET(emulation, lines.number(10, "emulation"));
    BBS_TRY_LET(node, lines.number(11, "node"));
    constexpr std::uint64_t kTelnet = 2;
    if (comm_type == kTelnet) drop.socket_handle = static_cast<int>(handle);
    drop.seconds_left = minutes * 60;
    drop.emulation = emulation == 0 ? CallerEmulation::Ascii : CallerEmulation::Ansi;
    drop.node = node;
    return drop;
}

// Line 20: GR for graphics, NG for none, 7E for a caller on a 7-bit line (even parity), who can
// take no byte above 127 either; RIP for RIPscrip terminals.
bbs::MessageResult<CallerEmulation> door_sys_graphics(const DropFileLines& lines) {
    const std::string_view mode = lines.field_at(20);
    if (same_letters(mode, "GR") || same_letters(mode, "RIP")) return CallerEmulation::Ansi;
    if (same_letters(mode, "NG") || same_letters(mode, "7E")) return CallerEmulation::Ascii;
    return lines.refused(DropFileLines::line_is(20, "graphics mode") + " " +
                         bbs::quoted_value(mode) + ", not GR, NG, 7E or RIP");
}

bbs::MessageResult<DropFile> parse_door_sys(const DropFileLines& lines) {
    DropFile drop{.kind = DropFileKind::DoorSys};
    BBS_TRY_LET(node, lines.number(4, "node"));
    BBS_TRY_LET(seconds, lines.number(18, "seconds left"));
    BBS_TRY(lines.number(19, "minutes left"));
    BBS_TRY_LET(emulation, door_sys_graphics(lines));
    drop.node = node;
    drop.seconds_left = seconds;
    drop.emulation = emulation;
    return drop;
}

bbs::MessageResult<DropFile> parse_dorinfo(const DropFileLines& lines) {
    DropFile drop{.kind = DropFileKind::DorInfo};
    BBS_TRY_LET(graphics, lines.number(10, "graphics"));
    BBS_TRY_LET(minutes, lines.number(12, "minutes left"));
    drop.emulation = graphics == 0 ? CallerEmulation::Ascii : CallerEmulation::Ansi;
    drop.seconds_left = minutes * 60;
    return drop;
}

std::size_t lines_of(DropFileKind kind) {
    switch (kind) {
        case DropFileKind::Door32Sys:
            return 11;
        case DropFileKind::DoorSys:
            return 52;
        case DropFileKind::DorInfo:
            return 13;
    }
    return kMaxLines;
}

}  // namespace

std::optional<DropFileKind> drop_file_kind(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (same_letters(name, "door32.sys")) return DropFileKind::Door32Sys;
    if (same_letters(name, "door.sys")) return DropFileKind::DoorSys;
    constexpr std::string_view kStart = "dorinfo";
    constexpr std::string_view kEnd = ".def";
    if (name.size() >= kStart.size() + kEnd.size() &&
        same_letters(name.substr(0, kStart.size()), kStart) &&
        same_letters(name.substr(name.size() - kEnd.size()), kEnd)) {
        const std::string_view number =
            name.substr(kStart.size(), name.size() - kStart.size() - kEnd.size());
        if (std::ranges::all_of(number, is_alphanumeric)) return DropFileKind::DorInfo;
    }
    return std::nullopt;
}

bbs::MessageResult<DropFile> parse_drop_file(std::string_view path, std::string_view contents) {
    const Lines lines = split_lines(contents);
    const DropFileLines fields(path, lines);
    const auto kind = drop_file_kind(path);
    if (!kind) {
        return fields.refused(
            "is named as no drop file (DOOR32.SYS, DOOR.SYS or DORINFO1.DEF, "
            "in any case)");
    }
    if (lines.count < lines_of(*kind)) {
        return fields.refused("has " + std::to_string(lines.count) + " lines, where a " +
                              kind_name(*kind) + " has " + std::to_string(lines_of(*kind)));
    }
    switch (*kind) {
        case DropFileKind::Door32Sys:
            return parse_door32_sys(fields);
        case DropFileKind::DoorSys:
            return parse_door_sys(fields);
        case DropFileKind::DorInfo:
            return parse_dorinfo(fields);
    }
    return fields.refused("is of no known kind");
}

}  // namespace display::terminal::door
